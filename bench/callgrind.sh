#!/usr/bin/env bash
# Instructions per level-16 transform under callgrind: the difference between a run of 10
# transforms and a run of none, divided by 10. Repeatable whatever else the machine does.
# Usage: bench/callgrind.sh BUILD_DIR
set -euo pipefail
bin=${1:?build folder}/bench/kalvo-bench-transforms
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out.$1" "$bin" "$1" >/dev/null 2>"$work/log.$1"
    grep -m1 -E '^(summary|totals):' "$work/out.$1" | awk '{print $2}'
}
none=$(total 0)
ten=$(total 10)
echo "instructions per transform: $(((ten - none) / 10))"
