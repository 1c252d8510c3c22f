#!/usr/bin/env bash
# The level sequence's rules, measured: every level of the list gets a line, and --difficulty exits 0
# only when no citizen sees the ghost's start, doing nothing never wins, from the third level on
# walking into the threat loses, the bot wins 80 % or more of its runs with a median time that rises
# level for level, and the random player's win rate falls. The bot also plays on through levels.
source "$(dirname "$0")/common.sh"

"$sim" --data "$data" --difficulty --runs 5 >"$tmp/d.jsonl" 2>"$tmp/d.err"
status=$?
cat "$tmp/d.jsonl"
levels=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' "$data/Settings/LevelsList.json")
check "a difficulty line for every level of the list" test "$(grep -c '"type":"difficulty"' "$tmp/d.jsonl")" = "$levels"
check "every level keeps the rules" test $status = 0
check "no rule line" bash -c "! grep -q '\"type\":\"rule\"' '$tmp/d.jsonl'"

"$sim" --data "$data" --bot 2 --seconds 120 --trace "$tmp/b.jsonl" >/dev/null 2>&1
check "the bot plays level after level with the soak's invariants kept" test $? = 0
check "and wins the first levels in turn" \
  grep -q '"report":"finished","level":"3","completed":true' "$tmp/b.jsonl"
# A recorded play is a script that plays the same level to the same end.
"$sim" --data "$data" --bot 1 --level 3 --seconds 60 --record "$tmp/r.json" --trace "$tmp/r1.jsonl" >/dev/null 2>&1
"$sim" --data "$data" --level 3 --seconds 60 --input "$tmp/r.json" --trace "$tmp/r2.jsonl" >/dev/null 2>&1
won() { grep -m1 '"report":"finished","level":"3","completed":true' "$1" | sed 's/,"frame".*//'; }
check "the bot's recorded touches replay its win at the same moment ($(won "$tmp/r1.jsonl"))" \
  bash -c "[ -n \"\$1\" ] && [ \"\$1\" = \"\$2\" ]" _ "$(won "$tmp/r1.jsonl")" "$(won "$tmp/r2.jsonl")"

[ $fails -eq 0 ]
