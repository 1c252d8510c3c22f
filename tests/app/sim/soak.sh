#!/usr/bin/env bash
# A short soak: the random player through several simulated minutes of levels with the
# invariants checked every frame; the same seed plays the same; a data fault that moves the level
# index without a victory is caught with exit status 5.
source "$(dirname "$0")/common.sh"

# From the first hunter's level on, where random play both wins and loses.
"$sim" --data "$data" --random-input 9 --level 3 --seconds 240 --trace "$tmp/a.jsonl" >/dev/null 2>"$tmp/a.err"
check "four simulated minutes of random play keep every invariant" test $? = 0
check "no violation line" bash -c "! grep -q '\"type\":\"violation\"' '$tmp/a.jsonl'"
check "levels were won and lost, each result closing its start" \
  bash -c "grep -q '\"report\":\"finished\",\"level\":\"[0-9]*\",\"completed\":true' '$tmp/a.jsonl' &&
           grep -q '\"report\":\"finished\",\"level\":\"[0-9]*\",\"completed\":false' '$tmp/a.jsonl'"
check "the result screens were tapped through: more starts than one a level" \
  test "$(grep -c '"report":"started"' "$tmp/a.jsonl")" -ge 4
check "the summary line counts the run" grep -q '"type":"soak","started":[0-9]*,"victories":[1-9]' "$tmp/a.jsonl"
check "stderr reports the memory figures" grep -q 'heap .* MiB at warm-up' "$tmp/a.err"

"$sim" --data "$data" --random-input 4 --seconds 40 --trace "$tmp/b1.jsonl" >/dev/null 2>&1
"$sim" --data "$data" --random-input 4 --seconds 40 --trace "$tmp/b2.jsonl" >/dev/null 2>&1
check "the same seed gives the same trace" cmp -s "$tmp/b1.jsonl" "$tmp/b2.jsonl"
"$sim" --data "$data" --random-input 5 --seconds 40 --trace "$tmp/b3.jsonl" >/dev/null 2>&1
check "another seed plays otherwise" bash -c "! cmp -s '$tmp/b1.jsonl' '$tmp/b3.jsonl'"

# The first touch of a level loads level 3 through the design panel's loader: no victory moved it.
cp -r "$data" "$tmp/jump"
sed -i 's/{"type": "LevelLoader", "debugLevel": 1}/{"type": "LevelLoader", "id": "loader", "debugLevel": 3}, {"type": "GlobalEventReaction", "eventType": "ControlStart", "OnEvent": [{"target": {"ref": "loader"}, "method": "LoadDebugLevel"}]}/' "$tmp/jump/scenes/Game.json"
"$sim" --data "$tmp/jump" --random-input 9 --seconds 20 --trace "$tmp/j.jsonl" >/dev/null 2>&1
check "a level index moved without a victory exits 5" test $? = 5
check "and is a level-index violation line" \
  grep -q '"type":"violation","invariant":"level-index","msg":"the level index went from 0 to 2 with no victory"' "$tmp/j.jsonl"

[ $fails -eq 0 ]
