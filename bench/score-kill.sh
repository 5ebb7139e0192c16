#!/usr/bin/env bash
# The score server killed (SIGKILL) in the middle of uploads, many times: afterwards the database
# passes SQLite's integrity check, the server starts on it again and lists every row once.
#
#   bench/score-kill.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: score-kill.sh BUILD_DIR [ROUNDS]}
rounds=${2:-20}
scored=$build/server/kalvo-scored
load=$build/bench/kalvo-scoreload
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$((20000 + RANDOM % 20000))
server=

start_server() {
    "$scored" --listen "127.0.0.1:$port" --database "$work/scores.sqlite" \
        --outbox "$work/outbox" 2>>"$work/server.log" &
    server=$!
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.05
    done
    echo "server did not start"; exit 1
}

bad=0
for round in $(seq "$rounds"); do
    start_server
    "$load" --server "127.0.0.1:$port" --connections 16 --uploads 100000 --downloads 0 \
        --tag "r$round" >/dev/null 2>&1 &
    client=$!
    sleep "0.$((RANDOM % 9 + 1))"
    kill -KILL "$server"
    wait "$server" 2>/dev/null || true
    kill -KILL "$client" 2>/dev/null || true
    wait "$client" 2>/dev/null || true
    check=$(sqlite3 "$work/scores.sqlite" "PRAGMA integrity_check;")
    rows=$(sqlite3 "$work/scores.sqlite" "SELECT count(*) FROM items;")
    dups=$(sqlite3 "$work/scores.sqlite" \
        "SELECT count(*) FROM (SELECT host FROM items GROUP BY host HAVING count(*) > 1);")
    [ "$check" = ok ] && [ "$dups" = 0 ] || bad=$((bad + 1))
    echo "round $round: integrity $check, $rows rows, $dups duplicated hosts"
done

# The server opens the database once more and answers with every row.
start_server
listed=$(curl -s "http://127.0.0.1:$port/db/?oper=getdb" | sed -n 's/^Count=//p' | tr -d '\r')
echo "after $rounds kills: $rows rows stored, $listed listed by the restarted server, $bad bad rounds"
[ "$bad" = 0 ] && [ "$listed" = "$rows" ]
