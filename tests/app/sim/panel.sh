#!/usr/bin/env bash
# The design panel's scan in the trace (--panel) and the bedroom's post-processing volume seen
# through the camera's watch state as the ghost drifts in.
source "$(dirname "$0")/common.sh"

"$sim" --data "$data" --seconds 2 --panel --trace "$tmp/p.jsonl" >/dev/null 2>&1
grep '"type":"panel"' "$tmp/p.jsonl" | sed 's/^{"t":[0-9.]*,"frame":[0-9]*,//' >"$tmp/rows"
cat >"$tmp/want" <<'ROWS'
"type":"panel","category":"Game Design Panel","element":"debugLevel","kind":"Int32","value":1}
"type":"panel","category":"Game Design Panel","element":"LoadDebugLevel","kind":"Method","value":null}
"type":"panel","category":"Game Design Panel","element":"ResetProgress","kind":"Method","value":null}
"type":"panel","category":"Game Design Panel","element":"OpenLogViewer","kind":"Method","value":null}
"type":"panel","category":"Game Design Panel/Levels","element":"ResetProgress","kind":"Method","value":null}
"type":"panel","category":"Game Design Panel/Levels","element":"NextLevel","kind":"Method","value":null}
"type":"panel","category":"Game Design Panel/Levels","element":"PreviousLevel","kind":"Method","value":null}
ROWS
check "--panel lists the level loader's marked members, the level list's operations and the log viewer's command, once" diff "$tmp/want" "$tmp/rows"
check "the scan comes in the frame the level starts" \
  bash -c "grep -q '\"frame\":31,\"type\":\"panel\"' '$tmp/p.jsonl' && grep -q '\"frame\":31,.*OnLevelStart' '$tmp/p.jsonl'"
check "the scan warns about nothing" bash -c "! grep -q '\"level\":\"warning\"' '$tmp/p.jsonl'"
"$sim" --data "$data" --seconds 2 --trace "$tmp/n.jsonl" >/dev/null 2>&1
check "without --panel there are no panel lines" bash -c "! grep -q '\"type\":\"panel\"' '$tmp/n.jsonl'"

"$sim" --data "$data" --seconds 4 --input "$inputs/out-of-bedroom.json" --watch Camera --watch-every 0.25 \
  --trace "$tmp/v.jsonl" >/dev/null 2>&1
state_at() { grep '"name":"Camera"' "$tmp/v.jsonl" | grep "\"t\":$1" | sed 's/.*"state":"\([^"]*\)".*/\1/'; }
check "deep inside the bedroom's gloom the camera renders the volume's own look ($(state_at 1.266667))" \
  test "$(state_at 1.266667)" = "grading 0.60 vignette 0.60"
check "half way out, the bedroom's grade and vignette are part blended ($(state_at 2.016667))" \
  bash -c "[[ '$(state_at 2.016667)' =~ ^grading\ 0\.(6[1-9]|[7-9][0-9])\ vignette\ 0\.[1-5][0-9]$ ]]"
check "over the doorway and beyond the camera renders its own look again ($(state_at 3.766667))" \
  test "$(state_at 3.766667)" = plain

[ $fails -eq 0 ]
