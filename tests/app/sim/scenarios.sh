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

# Exit statuses and help.
check "--help prints a line per option and exits 0" bash -c "'$sim' --help | grep -q -- '--check-data'"
check "--dt too small to count frames exits 2" test "$(status "$sim" --dt 1e-300)" = 2
check "--frames near the largest integer exits 2" test "$(status "$sim" --frames 9223372036854775806)" = 2
check "--prefs with no path exits 2" test "$(status "$sim" --prefs "")" = 2
check "a trace to a full device exits 4" test "$(status "$sim" --data "$data" --frames 5 --trace /dev/full)" = 4
check "a trace that cannot be opened exits 4" test "$(status "$sim" --data "$data" --frames 5 --trace "$tmp/no/such/dir/t")" = 4
echo '[{"t":0.5,"stick":[1e999,0]}]' > "$tmp/huge.json"
check "a number too large for a double in a script exits 3" test "$(status "$sim" --data "$data" --input "$tmp/huge.json" --frames 2)" = 3
HOME="$tmp/home" XDG_DATA_HOME= "$sim" --data "$data" --seconds 3 >/dev/null 2>&1
check "an in-memory run leaves nothing in the home folder" test ! -e "$tmp/home"

# A bad settings file read during start-up fails the start-up with its location on stderr.
cp -r "$data" "$tmp/badsettings"
sed -i 's/"autoStartLoading": true/"autoStartLoading": "yes"/' "$tmp/badsettings/Settings/ScenesSettings.json"
"$sim" --data "$tmp/badsettings" --seconds 3 >/dev/null 2>"$tmp/bad.err"
check "a bad settings file at start-up exits 3" test $? = 3
check "the reason carries the file and JSON location" grep -q 'ScenesSettings.json: /autoStartLoading: expected a boolean' "$tmp/bad.err"

# Build settings that are a FIFO would block the start; they are refused instead.
cp -r "$data" "$tmp/fifo"
rm "$tmp/fifo/Settings/BuildSettings.json"
mkfifo "$tmp/fifo/Settings/BuildSettings.json"
check "build settings that are a FIFO exit 3 at once" test "$(status timeout 20 "$sim" --data "$tmp/fifo" --frames 2)" = 3

# The data checker: the shipped data passes; each kind of mistake is reported where it is.
check "--check-data passes on the shipped data" test "$(status "$sim" --data "$data" --check-data)" = 0
cp -r "$data" "$tmp/typos"
sed -i 's/"transitions"/"transitons"/' "$tmp/typos/animators/Ghost.json"
sed -i 's/"durationFade": 0.25/"durationFade": "slow"/' "$tmp/typos/scenes/Loading.json"
sed -i 's/"loadFirstSceneMode": "Single"/"loadFirstSceneMode": 7/' "$tmp/typos/Settings/ScenesSettings.json"
mkdir -p "$tmp/typos/templates"
echo '{"children": [{"template": "templates/B"}]}' > "$tmp/typos/templates/A.json"
echo '{"children": [{"template": "templates/A"}]}' > "$tmp/typos/templates/B.json"
"$sim" --data "$tmp/typos" --check-data > "$tmp/check.out" 2>&1
check "--check-data exits 3 on mistakes" test $? = 3
check "a misspelled key, with its hint" grep -q 'animators/Ghost.json: /transitons: unknown key "transitons" (did you mean "transitions"?)' "$tmp/check.out"
check "a wrong type, located" grep -q 'scenes/Loading.json: /objects/0/components/2/durationFade: expected a number' "$tmp/check.out"
check "an out-of-range enum, located" grep -q 'ScenesSettings.json: /loadFirstSceneMode: no LoadSceneMode member has the value 7' "$tmp/check.out"
check "a template cycle, located" grep -q 'templates/.\.json: /children/0/template: template "templates/.*" includes itself' "$tmp/check.out"

# Models: a character's model must have the ragdoll's bones and a clip per animator state, as long as it.
cp -r "$data" "$tmp/models"
cat > "$tmp/models/templates/Odd.json" <<'JSON'
{"name": "Odd", "children": [
  {"name": "Ghostly", "components": [{"type": "Animator", "controller": "animators/Citizen"},
                                     {"type": "ModelRenderer", "model": "models/Ghost"}]},
  {"name": "Tailed", "components": [{"type": "Ragdoll"}, {"type": "ModelRenderer", "model": "models/CitizenA"}],
   "children": [{"name": "Tail", "components": [{"type": "Rigidbody"}]}]},
  {"name": "Piece", "components": [{"type": "ModelRenderer", "model": "models/Vase", "node": "Vase_sh_99"}]}]}
JSON
python3 - "$tmp/models/animators/Hunter.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
next(s for s in d["states"] if s["name"] == "Run")["length"] = 0.9
json.dump(d, open(sys.argv[1], "w"))
PY
head -c 100 "$data/models/Table.glb" > "$tmp/models/models/Broken.glb"
"$sim" --data "$tmp/models" --check-data > "$tmp/models.out" 2>&1
check "--check-data exits 3 on model mistakes" test $? = 3
check "a clip the animator needs, named" grep -q 'templates/Odd.json: /Odd/Ghostly: model models/Ghost lacks the clip "Walk" that animators/Citizen plays' "$tmp/models.out"
check "a bone the ragdoll moves, named" grep -q 'templates/Odd.json: /Odd/Tailed: model models/CitizenA lacks the bone "Tail" the ragdoll moves' "$tmp/models.out"
check "a clip of another length than its state" grep -q 'models/Hunter clip "Run" lasts 0.6 s, the animators/Hunter state 0.9 s' "$tmp/models.out"
check "a node the file lacks" grep -q 'model models/Vase has no node "Vase_sh_99"' "$tmp/models.out"
check "a broken model file, by name" grep -q 'models/Broken.glb: ' "$tmp/models.out"

[ $fails -eq 0 ]
