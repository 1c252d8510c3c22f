# The preference store and report queue as the program meets them: paths it must refuse, damage it
# must report in the trace, and the reports it must deliver to a collector.
source "$(dirname "$0")/common.sh"
status() { "$@" >/dev/null 2>&1; echo $?; }
run() { "$sim" --data "$data" --seconds 2 "$@"; }

# What is not a store is refused and left as it was.
mkdir -p "$tmp/folder" && echo mine > "$tmp/folder/keep"
check "--prefs naming a folder exits 2" test "$(status run --prefs "$tmp/folder" --trace "$tmp/t")" = 2
check "the folder is left as it was" test "$(cat "$tmp/folder/keep")" = mine
check "nothing is moved aside" test -z "$(ls "$tmp" | grep corrupt)"
for i in $(seq 40); do echo "coins=12"; done > "$tmp/notes.txt"
check "--prefs naming a text file exits 2" test "$(status run --prefs "$tmp/notes.txt" --trace "$tmp/t")" = 2
check "the text file is left as it was" test "$(head -1 "$tmp/notes.txt")" = coins=12

# A damaged store found before the trace starts still reaches the trace.
mkdir -p "$tmp/damaged"
{ printf 'SQLite format 3\0'; head -c 5000 /dev/zero | tr '\0' 'x'; } > "$tmp/damaged/prefs.sqlite3"
run --prefs "$tmp/damaged/prefs.sqlite3" --level 2 --trace "$tmp/damaged.jsonl" >/dev/null 2>&1
check "the start-up warning about a damaged store is in the trace" \
  grep -q '"level":"warning","msg":"PrefStore: unusable preference store .*moved to' "$tmp/damaged.jsonl"

# A path is a path, never a SQLite URI.
(cd "$tmp" && run --prefs "file:x?mode=memory" --level 3 --trace "$tmp/uri.jsonl" >/dev/null 2>&1)
check "a URI-looking --prefs is a plain file that keeps the level" test -s "$tmp/file:x?mode=memory"

# Reports reach a collector at least once each, through every fault; the collector keeps one row
# per id. "All of them" is the queue's own count: its ids only grow, so the highest one ever given
# is the number of reports ever queued.
collector=$(dirname "$0")/../../../tools/collector/collector
if ! command -v python3 >/dev/null; then
  echo "skip the collector checks: no python3"
  [ $fails -eq 0 ]; exit
fi
port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
sql() { python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()[0])' "$@"; }
queued_ever() { sql "$1/reports.sqlite3" "SELECT seq FROM sqlite_sequence WHERE name = 'reports'"; }
queued_now() { sql "$1/reports.sqlite3" "SELECT count(*) FROM reports"; }
collected() { sql "$1" "SELECT count(DISTINCT id) FROM reports"; }
start_collector() { # db, port, extra args...
  local db=$1 p=$2; shift 2
  "$collector" --port "$p" --db "$db" "$@" 2>/dev/null &
  for _ in $(seq 50); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $p), 0.1)" 2>/dev/null && return; sleep 0.1; done
}
play() { # prefs dir, url, seconds
  run --prefs "$1/prefs.sqlite3" --reports-url "$2" --level 1 --input "$data/demo/Level1.json" --seconds "$3" \
    --trace /dev/null 2>/dev/null
}
all_arrived() { # prefs dir, collector db
  [ "$(queued_now "$1")" = 0 ] && [ "$(collected "$2")" = "$(queued_ever "$1")" ] && [ "$(queued_ever "$1")" -gt 0 ]
}

p=$(port); mkdir -p "$tmp/down"
start=$(date +%s)
play "$tmp/down" "http://127.0.0.1:$p/reports" 15
down_s=$(($(date +%s) - start))  # the whole 5 s drain, retrying
check "with the collector down the reports stay queued" test "$(queued_now "$tmp/down")" = "$(queued_ever "$tmp/down")"
start_collector "$tmp/down.db" "$p"; pid=$!
play "$tmp/down" "http://127.0.0.1:$p/reports" 1
check "once it is up, every queued report arrives once" all_arrived "$tmp/down" "$tmp/down.db"
kill $pid

p=$(port); mkdir -p "$tmp/fail"
start_collector "$tmp/fail.db" "$p" --fail 2; pid=$!
play "$tmp/fail" "http://127.0.0.1:$p/reports" 15
check "answers of 500 lose nothing: the retries deliver every report" all_arrived "$tmp/fail" "$tmp/fail.db"
kill $pid

p=$(port); mkdir -p "$tmp/stall"
start_collector "$tmp/stall.db" "$p" --stall 1 --stall-seconds 20; pid=$!
start=$(date +%s)
play "$tmp/stall" "http://127.0.0.1:$p/reports" 15
# A hanging request is not waited for past the drain: no longer than the run that retried a
# collector that was down for the whole drain (curl's own 10 s time-out would show), whatever the load.
check "a stalled collector holds the exit at most the drain's 5 s" test $(($(date +%s) - start)) -le $((down_s + 3))
check "a stalled upload keeps its reports queued" test "$(queued_now "$tmp/stall")" -gt 0
play "$tmp/stall" "http://127.0.0.1:$p/reports" 1
check "the next run delivers what the stall held" all_arrived "$tmp/stall" "$tmp/stall.db"
kill $pid

p=$(port); mkdir -p "$tmp/kill"
start_collector "$tmp/kill.db" "$p"; pid=$!
for i in $(seq 8); do
  play "$tmp/kill" "http://127.0.0.1:$p/reports" 15 &
  sleep "0.$((RANDOM % 5 + 1))"
  kill -9 $! 2>/dev/null; wait $! 2>/dev/null
done
play "$tmp/kill" "http://127.0.0.1:$p/reports" 1
check "killed mid-upload again and again, every queued report arrives exactly once by id" \
  all_arrived "$tmp/kill" "$tmp/kill.db"
kill $pid

[ $fails -eq 0 ]
