#!/usr/bin/env bash
# --shell boots through the title as the player programs do: the same start-up, the title in
# place of the level, and a level (with its reports) only once the player taps Play.
source "$(dirname "$0")/common.sh"

"$sim" --data "$data" --seconds 2 --trace "$tmp/plain.jsonl" >/dev/null 2>&1
"$sim" --data "$data" --seconds 2 --shell --trace "$tmp/title.jsonl" >/dev/null 2>&1
startup() { grep -E '"type":"(scene|pref)"' "$1" | grep -v '"op":"activate","name":"\(Game\|Title\)"' |
  sed 's/"name":"Title"/"name":"Game"/' | awk -F'"frame":' '{split($2, f, ","); if (f[1] <= 31) print}'; }
check "start-up runs as without the shell, frame for frame" diff <(startup "$tmp/plain.jsonl") <(startup "$tmp/title.jsonl")
check "the title comes up where the level would" grep -q '"frame":31,"type":"scene","op":"activate","name":"Title"' "$tmp/title.jsonl"
check "the title starts no level and reports none" bash -c "! grep -q '\"type\":\"analytics\"\|LevelStart' '$tmp/title.jsonl'"

"$sim" --data "$data" --seconds 3 --shell --input "$inputs/shell-play.json" --trace "$tmp/play.jsonl" >/dev/null 2>&1
check "Play loads the level, which reports its start once" \
  test "$(grep -c '"report":"started","level":"1"' "$tmp/play.jsonl")" = 1
check "after the title's fade-out, not at once" \
  bash -c "grep '\"op\":\"activate\",\"name\":\"Game\"' '$tmp/play.jsonl' | grep -q '\"t\":1\.[3-5]'"
exit $fails
