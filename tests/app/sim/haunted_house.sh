#!/usr/bin/env bash
# The haunted house, whose people are built from the AI graph kit: its demo wins it through the
# visitors' panic, the watched graphs report their states, and a ghost that stands in the night
# watchman's sight is chased, burnt and trapped: Defeat.
source "$(dirname "$0")/common.sh"

"$sim" --data "$data" --level 5 --seconds 40 --input "$data/demo/Level5.json" \
  --watch "Visitor 1,Visitor 2,Visitor 3,Visitor 4,Visitor 5,Watchman 1" --trace "$tmp/win.jsonl" >/dev/null 2>&1
check "the haunted-house demo ends in Victory" grep -q '"type":"global","event":"Victory"' "$tmp/win.jsonl"
check "the finished report says level 5, completed" \
  grep -q '"report":"finished","level":"5","completed":true' "$tmp/win.jsonl"
check "the watchman walks his route" grep -q '"name":"Watchman 1".*"state":"AiStateRoute"' "$tmp/win.jsonl"
check "the visitors panic" grep -q '"name":"Visitor 1".*"state":"AiStatePanic"' "$tmp/win.jsonl"
check "and leap out, which ends their graphs in AiStateDie" \
  grep -q '"name":"Visitor 4".*"state":"AiStateDie"' "$tmp/win.jsonl"
# The effects a trace plays, and whether it plays each one named.
heard() { grep '"type":"sound","op":"play","kind":"fx"' "$1" | sed 's/.*"name":"\([^"]*\)".*/\1/' | sort -u | tr '\n' ' '; }
plays() { local f=$1 s; shift; for s in "$@"; do grep -q "\"kind\":\"fx\",\"name\":\"$s\"" "$f" || return 1; done; }
check "the visitors are heard as citizens are: scare, scream, leap ($(heard "$tmp/win.jsonl"))" \
  plays "$tmp/win.jsonl" Scare Scream Leap
check "the watchman never saw the ghost" bash -c "! grep -q '\"name\":\"Watchman 1\".*\"state\":\"AiStateChase\"' '$tmp/win.jsonl'"

"$sim" --data "$data" --level 5 --seconds 18 --input "$inputs/stand-in-watchmans-sight.json" \
  --watch "Watchman 1,Trap" --trace "$tmp/lose.jsonl" >/dev/null 2>&1
check "in the watchman's sight he gives chase" grep -q '"name":"Watchman 1".*"state":"AiStateChase"' "$tmp/lose.jsonl"
check "and attacks" grep -q '"name":"Watchman 1".*"state":"AiStateAttack"' "$tmp/lose.jsonl"
check "his trap catches the ghost: Defeat" grep -q '"type":"global","event":"Defeat"' "$tmp/lose.jsonl"
check "the trap was armed when it caught" grep -q '"name":"Trap".*"state":"caught"' "$tmp/lose.jsonl"
check "nobody wins after a defeat" bash -c "! grep -q '\"event\":\"Victory\"' '$tmp/lose.jsonl'"
check "his lock, laser and trap are heard as a hunter's are ($(heard "$tmp/lose.jsonl"))" \
  plays "$tmp/lose.jsonl" RadarLock LaserBurn TrapThrow TrapLand TrapArm TrapSnap
check "and his laser falls silent with the defeat" grep -q '"op":"stop","kind":"fx","name":"LaserBurn"' "$tmp/lose.jsonl"

[ $fails -eq 0 ]
