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

[ $fails -eq 0 ]
