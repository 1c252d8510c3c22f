# Designers' mistakes, one a row, each made on a fresh copy of the shipped data: the data check must
# name it (exit 3, with the file and JSON location), and where the game meets it anyway the run must
# go on without a crash or hang and end with its documented status.
# Usage: mistakes.sh HAUNT_SIM DATA_DIR
source "$(dirname "$0")/common.sh"

copy() { rm -rf "$tmp/d"; cp -r "$data" "$tmp/d"; }
# edit FILE JQ_FILTER: rewrites a data file of the copy.
edit() { jq "$2" "$tmp/d/$1" >"$tmp/edit.json" && mv "$tmp/edit.json" "$tmp/d/$1"; }
names() { # expected text ("…" stands for any text within the line): the check exits 3 and prints it
  local out rc pattern
  out=$(timeout 60 "$sim" --data "$tmp/d" --check-data 2>&1)
  rc=$?
  pattern=$(printf '%s' "$1" | sed 's/[][\.*^$(){}+?|]/\\&/g; s/…/.*/g')
  [ $rc -eq 3 ] && grep -qE -- "$pattern" <<<"${out//$tmp\/d\//}" || { echo "  exit $rc; got:"; head -5 <<<"$out"; false; }
}
names_once() { # expected text: it is the only problem the check prints
  names "$1" && timeout 60 "$sim" --data "$tmp/d" --check-data | grep -q "^haunt-sim: 1 problem in"
}
mistake() { # name file filter expected
  copy
  edit "$2" "$3"
  check "$1" names "$4"
}

drop_components() { echo "walk(if type == \"object\" and has(\"components\") then .components |= map(select(.type != \"$1\")) else . end)"; }
drop_children() { echo "walk(if type == \"object\" and has(\"children\") then .children |= map(select((.template // \"\") != \"$1\")) else . end)"; }
chase_cycle='(.components[] | select(.id == "chase") | .chaseRadius) = 0.01
  | .components += [{"type": "AiStateChase", "id": "chase2", "chaseRadius": 0.01}]
  | (.components[] | select(.type == "AiGraph") | .aiNodes) |= (map(
      if .state.ref == "chase" then .transitions = [{"trigger": "AiStateExit", "state": {"ref": "chase2"}}]
      elif .state.ref == "any" then .transitions[0].state.ref = "chase" else . end)
    + [{"state": {"ref": "chase2"}, "transitions": [{"trigger": "AiStateExit", "state": {"ref": "chase"}}]}])'
levels() { echo "{\"type\": \"LevelsList\", \"levels\": $1}"; }

# The level list.
mistake "empty level list" Settings/LevelsList.json "$(levels '[]')" \
  'Settings/LevelsList.json: /levels: Не указан ни один уровень в LevelsList'
mistake "empty entry" Settings/LevelsList.json "$(levels '["levels/Level1", ""]')" \
  'Settings/LevelsList.json: /levels/1: Не указан один из уровней в LevelsList'
mistake "missing level" Settings/LevelsList.json "$(levels '["levels/Level1", "levels/Nope"]')" \
  'Settings/LevelsList.json: /levels/1: no level "levels/Nope"'
mistake "repeated level" Settings/LevelsList.json "$(levels '["levels/Level1", "levels/Level2", "levels/Level1"]')" \
  'Settings/LevelsList.json: /levels/2: Повторяющиеся уровни в LevelsList ("levels/Level1" is also /levels/0'
mistake "level out of the root" Settings/LevelsList.json "$(levels '["../data/levels/Level1"]')" \
  'Settings/LevelsList.json: /levels/0: "../data/levels/Level1" is not a path under the data root'
mistake "absolute level path" Settings/LevelsList.json "$(levels '["/etc/passwd"]')" \
  'Settings/LevelsList.json: /levels/0: "/etc/passwd" is not a path under the data root'
mistake "a scene in the level list" Settings/LevelsList.json "$(levels '["scenes/Game"]')" \
  'Settings/LevelsList.json: /levels/0: "scenes/Game" is a scene, not a level template'

# Settings files read by their own loaders.
mistake "navigation key typo" Settings/Navigation.json '.cellSise = .cellSize' \
  'Settings/Navigation.json: /cellSise: unknown key "cellSise" (did you mean "cellSize"?)'
mistake "physics key typo" Settings/Physics.json '.gravty = .gravity' \
  'Settings/Physics.json: /gravty: unknown key "gravty" (did you mean "gravity"?)'
mistake "build settings key typo" Settings/BuildSettings.json '.scene = .scenes' \
  'Settings/BuildSettings.json: /scene: unknown key "scene" (did you mean "scenes"?)'
# The clamped cell size still bakes at a hundredth of a metre, which takes every level a while: one does.
copy
edit Settings/LevelsList.json "$(levels '["levels/Level1"]')"
edit Settings/Navigation.json '.cellSize = 1e-4'
check "tiny cell size" names 'Settings/Navigation.json: /cellSize: 0.0001 is outside 0.01..5; using 0.01'
mistake "agent height past an int" Settings/Navigation.json '.agentHeight = 1e10' \
  'Settings/Navigation.json: /agentHeight: 1e+10 is outside 0.1..20; using 20'
mistake "no slope is walkable" Settings/Navigation.json '.agentMaxSlope = 0' \
  'levels/Level1.json: /: the navigation mesh does not bake (no walkable area in the geometry)'
mistake "no walkable layers" Settings/Navigation.json '.walkableLayers = []' \
  'Settings/Navigation.json: /walkableLayers: empty, so no level has walkable ground'

# Wiring: hooks and graph transitions.
mistake "hook names a missing method" templates/Visitor.json \
  '(.components[] | select(.type == "GlobalEventReaction") | .OnEvent[0].method) = "Disabel"' \
  'templates/Visitor.json: /components/…/OnEvent/0/method: AiAgent has no method "Disabel" (did you mean "Disable"?)'
mistake "button clicks itself" templates/DesignPanel/Panel.json \
  '(.. | objects | select(.id? == "panelClose") | .onClick) = [{"target": {"ref": "panelClose"}, "method": "Click"}]' \
  'hook calls lead back here (panelClose -> panelClose)'
mistake "chase states exit into each other" templates/Watchman.json "$chase_cycle" \
  'templates/Watchman.json: /components/…/aiNodes/2/transitions/0: AiStateExit transitions lead back to "chase"'
mistake "a state's hook restarts its own graph" templates/Visitor.json \
  '(.components[] | select(.type == "AiGraph") | .id) = "graph"
   | .components += [{"type": "AiStateEscape", "id": "escape", "OnEscapeStartFx": [
       {"target": {"ref": "graph"}, "method": "Disable"}, {"target": {"ref": "graph"}, "method": "Enable"}]}]' \
  "/OnEscapeStartFx/1: the state's hook restarts its own graph (Disable, then Enable)"

# Levels that cannot be won.
mistake "no citizen" levels/Level1.json "$(drop_children templates/Citizen)" \
  'levels/Level1.json: /: no citizen (Citizen or CitizenInstance)'
mistake "no save point" levels/Level1.json "$(drop_components CitizenSavePoint)" \
  'levels/Level1.json: /: no CitizenSavePoint'
mistake "no ghost" levels/Level1.json "$(drop_children templates/Ghost)" 'levels/Level1.json: /: no ghost'
mistake "jump position far away" levels/Level1.json \
  'walk(if type == "object" and .name? == "JumpPosition" then .position = [1e6, 0, 0] else . end)' \
  '/position: the jump position "JumpPosition" is not on the navigation mesh'
mistake "citizen in the air" levels/Level2.json \
  'walk(if type == "object" and .template? == "templates/Citizen" then .position[1] = 6 else . end)' \
  '/position: the character "'
mistake "no NavMeshAgent" templates/Citizen.json "$(drop_components NavMeshAgent)" \
  'templates/Citizen.json: /components: no NavMeshAgent'
mistake "no Invis" templates/Ghost.json "$(drop_components Invis)" 'templates/Ghost.json: /components: the ghost has no Invis'
mistake "no PanicTrigger" templates/Visitor.json "$(drop_components PanicTrigger)" \
  'templates/Visitor.json: /components: no PanicTrigger'
mistake "jump distance within the stopping distance" templates/Citizen.json \
  '(.components[] | select(.type == "PanicCitizenState") | ._jumpDistance) = 0.1' \
  "templates/Citizen.json: /components: PanicCitizenState's _jumpDistance (0.100000) is not above"
mistake "panic speed 0" templates/Visitor.json '(.components[] | select(.type == "AiStatePanic") | ._moveSpeed) = 0' \
  "templates/Visitor.json: /components: AiStatePanic's _moveSpeed is 0"
mistake "two CitizenInstances on one character" templates/Visitor.json '.components += [{"type": "CitizenInstance"}]' \
  'templates/Visitor.json: /components: 2 CitizenInstance components on one character'

# One mistake in a level is one problem, blamed on the level, not on the template it copies.
copy
edit levels/Level1.json 'walk(if type == "object" and .template? == "templates/Citizen" then .id = "twin" else . end)'
check "one duplicated id, one problem on the level" names_once 'levels/Level1.json: /children/…/id: duplicate id "twin"'
copy
edit levels/Level1.json '.children += [range(10000) | {"template": "templates/Citizen", "position": [0, 0, 0]}]'
check "ten thousand citizens, blamed on the level" names_once 'levels/Level1.json: /children/…: more than 100000 objects'

# What slips through is survived. A cycle of transitions is cut with one error and the game goes on.
copy
edit templates/Watchman.json "$chase_cycle"
watchman_level=0 n=0
for l in $(jq -r '.levels[]' "$data/Settings/LevelsList.json"); do
  n=$((n + 1))
  grep -q templates/Watchman "$data/$l.json" && { watchman_level=$n; break; }
done
timeout 60 "$sim" --data "$tmp/d" --level $watchman_level --seconds 5 >"$tmp/trace" 2>"$tmp/err"
rc=$?
check "chase cycle: the run goes on to its end" bash -c "[ $rc -eq 0 ] && tail -1 '$tmp/trace' | grep -q '\"type\":\"end\"'"
check "chase cycle: cut once, with where" bash -c \
  "[ \$(grep -c '48 wired calls nested' '$tmp/trace') -eq 1 ] && grep -q 'Townsfolk/Watchman 1' '$tmp/trace'"

# A level list with nothing to play fails the start with the list's file (exit 3), not an empty room.
copy
edit Settings/LevelsList.json "$(levels '[]')"
timeout 60 "$sim" --data "$tmp/d" --seconds 2 >/dev/null 2>"$tmp/err"
rc=$?
check "empty list: start-up fails with exit 3" bash -c "[ $rc -eq 3 ] && grep -q 'LevelsList.json: /levels' '$tmp/err'"

# A goal a thousand kilometres off the mesh: the game neither freezes nor crashes.
copy
edit levels/Level1.json 'walk(if type == "object" and .name? == "JumpPosition" then .position = [1e6, 0, 0] else . end)'
timeout 60 "$sim" --data "$tmp/d" --seconds 40 --input "$data/demo/Level1.json" >"$tmp/trace" 2>"$tmp/err"
rc=$?
check "far jump position: the level plays on" bash -c "[ $rc -eq 0 ] && tail -1 '$tmp/trace' | grep -q '\"frames\":2400'"

[ $fails -eq 0 ]
