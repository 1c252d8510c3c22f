#!/usr/bin/env bash
# Scenario runs of haunt-sim: exit codes, determinism, the cold start and stored values.
source "$(dirname "$0")/common.sh"
status() { "$@" >/dev/null 2>&1; echo $?; }

check "bad arguments exit 2" test "$(status "$sim" --frames x)" = 2
check "missing data exits 3" test "$(status "$sim" --data "$tmp/none")" = 3
echo '[{"t": "soon", "touch": "down", "x": 1, "y": 1}]' > "$tmp/bad-input.json"
check "a malformed input script exits 3" test "$(status "$sim" --data "$data" --input "$tmp/bad-input.json" --frames 2)" = 3
check "unknown scene exits 3" test "$(status "$sim" --data "$data" --scene NoSuchScene --frames 2)" = 3

"$sim" --data "$data" --seconds 3 --seed 5 --trace "$tmp/a.jsonl" >/dev/null 2>&1
"$sim" --data "$data" --seconds 3 --seed 5 --trace "$tmp/b.jsonl" >/dev/null 2>&1
check "same arguments give the same trace" cmp -s "$tmp/a.jsonl" "$tmp/b.jsonl"
check "the trace ends with the state hash" grep -q '"type":"end"' "$tmp/a.jsonl"
check "every line has t, frame and type" bash -c "! grep -v '^{\"t\":[-0-9.e]*,\"frame\":[0-9]*,\"type\":' '$tmp/a.jsonl'"

# The cold start: Loading, then Initialization additively, then Game in single mode.
order=$(grep '"type":"scene"' "$tmp/a.jsonl" | grep -o '"op":"[a-z]*","name":"[A-Za-z]*"' | tr '\n' ' ')
check "cold start loads Loading, Initialization, then activates Game" \
  bash -c "[[ '$order' == *'\"name\":\"Loading\"'*'\"op\":\"load\",\"name\":\"Initialization\"'*'\"op\":\"activate\",\"name\":\"Game\"'* ]]"

# A gameplay scene opened directly forwards itself through start-up and comes back.
"$sim" --data "$data" --scene Game --seconds 2 --trace "$tmp/f.jsonl" >/dev/null 2>&1
fwd=$(grep '"type":"scene"' "$tmp/f.jsonl" | grep -o '"op":"[a-z]*","name":"[A-Za-z]*"' | tr '\n' ' ')
check "a directly opened Game forwards to Initialization and returns" \
  bash -c "[[ '$fwd' == *'\"op\":\"activate\",\"name\":\"Initialization\"'*'\"op\":\"load\",\"name\":\"Game\"'*'\"op\":\"activate\",\"name\":\"Game\"'* ]]"

# With plinth messages on, every system reports its initialization, in the fixed order.
cp -r "$data" "$tmp/msgs"
sed -i 's/"enablePlinthMessages": false/"enablePlinthMessages": true/' "$tmp/msgs/Settings/DebugSettings.json"
"$sim" --data "$tmp/msgs" --seconds 1 --trace "$tmp/m.jsonl" >/dev/null 2>&1
inits=$(grep -o '\[Plinth\] [A-Za-z]* - System Initialized\.\.\.' "$tmp/m.jsonl" | cut -d' ' -f2 | tr '\n' ' ')
check "plinth messages in the fixed order" \
  test "$inits" = "DebugSystem ResourcesSystem SoundSystem GlobalEventsSystem RewardsSystem ProgressSystem "

# A disabled prerequisite ends the start-up with the error and the game stays on the loading screen.
cp -r "$data" "$tmp/broken"
sed -i 's/{"type": "ResourcesSystem", "id": "resources"}/{"type": "ResourcesSystem", "id": "resources", "enabled": false}/' \
  "$tmp/broken/scenes/Initialization.json"
"$sim" --data "$tmp/broken" --seconds 2 --trace "$tmp/x.jsonl" >/dev/null 2>&1
check "a disabled prerequisite still exits normally" test $? = 0
check "the start-up error names the system, in the data's language" \
  grep -q '"level":"error","msg":"RewardsSystem - Выключены необходимые модули для запуска данной системы.' "$tmp/x.jsonl"
check "the first scene never activates" bash -c "! grep -q '\"op\":\"activate\",\"name\":\"Game\"' '$tmp/x.jsonl'"

# Stored values survive a restart with the same prefs file.
"$sim" --data "$data" --seconds 3 --prefs "$tmp/prefs.sqlite3" --trace "$tmp/p1.jsonl" >/dev/null 2>&1
check "a prefs file is created" test -s "$tmp/prefs.sqlite3"

[ $fails -eq 0 ]
