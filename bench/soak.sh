#!/usr/bin/env bash
# Soak: `kalvo-cli test` on every processor for DURATION at nice 10, its resident size once a
# minute, then a check of the log it printed: every worker's result line came about every five
# seconds from start to end (no line lost), each worker started and finished, and no error.
#
#   bench/soak.sh KALVO_CLI OUT [DURATION]      (DURATION as kalvo-cli takes it; default 1h)
#
# As root the program raises its own priority; the test is run as the user nobody when the
# script runs as root, so that it stays at nice 10 on a shared machine.
set -euo pipefail
cli=${1:?usage: bench/soak.sh KALVO_CLI OUT [DURATION]}
out=${2:?usage: bench/soak.sh KALVO_CLI OUT [DURATION]}
duration=${3:-1h}
mkdir -p "$out"
as=()
[ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$out")
nice -n 10 "${as[@]}" "$cli" test --duration "$duration" >"$out/soak.out" 2>"$out/soak.err" &
pid=$!
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    echo "$(($(date +%s) - start)) s: resident ${rss:-?} kB" >>"$out/rss.txt"
    sleep 60
done
wait "$pid" && status=0 || status=$?
echo "exit status $status" >>"$out/rss.txt"
python3 "$(dirname "${BASH_SOURCE[0]}")/soak-check.py" "$out/soak.out"
