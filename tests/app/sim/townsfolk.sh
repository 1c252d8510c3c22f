#!/usr/bin/env bash
# Levels that are won and lost: every demo wins its level, the first level's win steps the stored
# index, and a ghost parked in front of a hunter on the first hunter's level is caught by the trap.
source "$(dirname "$0")/common.sh"

"$sim" --data "$data" --demos >"$tmp/demos.txt" 2>&1
check "every level's demo wins it" test $? = 0
sed 's/^/     /' "$tmp/demos.txt"
check "the summary counts every level as won" grep -q '^10 of 10 levels won' "$tmp/demos.txt"

"$sim" --data "$data" --seconds 20 --input "$data/demo/Level1.json" --trace "$tmp/win.jsonl" >/dev/null 2>&1
check "the first demo ends in Victory" grep -q '"type":"global","event":"Victory"' "$tmp/win.jsonl"
check "the finished report says level 1, completed" \
  grep -q '"type":"analytics","report":"finished","level":"1","completed":true,"score":0' "$tmp/win.jsonl"
check "the stored level index becomes 1" grep -q '"type":"pref","key":"CurrentLevelIndex","value":1' "$tmp/win.jsonl"
check "Victory is raised once" test "$(grep -c '"event":"Victory"' "$tmp/win.jsonl")" = 1

"$sim" --data "$data" --level 3 --seconds 12 --input "$inputs/park-before-hunter.json" --watch Trap \
  --trace "$tmp/lose.jsonl" >/dev/null 2>&1
check "parked in front of a hunter, the ghost is caught: Defeat" \
  grep -q '"type":"global","event":"Defeat"' "$tmp/lose.jsonl"
check "the trap was armed when it caught" grep -q '"name":"Trap".*"state":"caught"' "$tmp/lose.jsonl"
snap=$(grep -m1 '"name":"TrapSnap"' "$tmp/lose.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
sting=$(grep -m1 '"kind":"fx","name":"Defeat"' "$tmp/lose.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
check "the trap's snap is heard with the defeat sting, not after it (frames ${snap:-none}, ${sting:-none})" \
  test -n "$snap" -a "$snap" = "$sting"
check "the finished report says level 3, not completed" \
  grep -q '"report":"finished","level":"3","completed":false' "$tmp/lose.jsonl"
check "a defeat leaves the stored index alone" bash -c "! grep -q '\"key\":\"CurrentLevelIndex\"' '$tmp/lose.jsonl'"
check "nobody wins after a defeat" bash -c "! grep -q '\"event\":\"Victory\"' '$tmp/lose.jsonl'"

[ $fails -eq 0 ]
