#!/usr/bin/env bash
# The first level played through haunt-sim: the level start, and a scripted drag that moves the
# ghost against a wall, along it, and into a chimney breast it can hide in.
source "$(dirname "$0")/common.sh"
# The first watch line matching a pattern after time T: "t x z state".
first() { # file, pattern, after
  grep '"type":"watch"' "$1" | grep -- "$2" | sed 's/{"t":\([0-9.]*\),.*"pos":\[\([-0-9.]*\),[-0-9.]*,\([-0-9.]*\)\].*"state":"\([^"]*\)".*/\1 \2 \3 \4/' |
    awk -v after="$3" '$1 > after { print; exit }'
}
near() { awk -v a="$1" -v b="$2" -v tol="$3" 'BEGIN { d = a - b; exit !(d <= tol && d >= -tol) }'; }

"$sim" --data "$data" --seconds 6 --input "$inputs/slide-along-wall.json" --watch Ghost --watch-every 0.016 --trace "$tmp/s.jsonl" \
  >/dev/null 2>&1
check "the level start is raised as a global event" grep -q '"type":"global","event":"LevelStart"' "$tmp/s.jsonl"
check "the level start is reported to analytics as level 1" \
  grep -q '"type":"analytics","report":"started","level":"1","completed":false,"score":0' "$tmp/s.jsonl"
check "the level start logs OnLevelStart" grep -q '"msg":"OnLevelStart"' "$tmp/s.jsonl"
check "the ghost is watched from the frame it appears" grep -q '"name":"Ghost","pos":\[3.5,1.0,5.2\]' "$tmp/s.jsonl"

read -r t x z state <<<"$(first "$tmp/s.jsonl" '"state":"dissolving' 1.0)"
check "dragging dissolves the ghost" test -n "${state:-}"
read -r t x z state <<<"$(first "$tmp/s.jsonl" . 1.95)"
check "the wall stops the ghost (x $x)" near "$x" 2.79 0.02
read -r t x z state <<<"$(first "$tmp/s.jsonl" . 2.45)"
check "it slides along the wall instead of passing through (x $x, z $z)" \
  bash -c "$(declare -f near); near $x 2.79 0.02 && awk 'BEGIN { exit !($z < 4.5) }'"
read -r t1 _ _ _ <<<"$(first "$tmp/s.jsonl" '"state":"materialising' 2.4)"
check "it starts to materialise half a second after the release (at $t1)" near "$t1" 2.9 0.06
read -r t2 _ _ _ <<<"$(first "$tmp/s.jsonl" IsVisibleFull 2.4)"
check "it is fully shown 1.5 s after that (at $t2)" near "$t2" 4.4 0.06

"$sim" --data "$data" --seconds 7 --input "$inputs/into-fireplace.json" --watch Ghost --trace "$tmp/f.jsonl" \
  >/dev/null 2>&1
read -r t x z state <<<"$(first "$tmp/f.jsonl" . 6.9)"
check "released inside the chimney breast the ghost stays hidden ($state at $x, $z)" test "$state" = hidden

# A finger that lands on the design panel's corner button belongs to the UI: dragged off across the
# room it neither dissolves nor moves the ghost.
"$sim" --data "$data" --seconds 3 --input "$inputs/drag-from-panel-button.json" --watch Ghost --trace "$tmp/b.jsonl" \
  >/dev/null 2>&1
read -r t x z state <<<"$(first "$tmp/b.jsonl" . 2.5)"
check "a drag from the panel button leaves the ghost where it stands ($state at $x, $z)" \
  bash -c "[ '$x $z' = '3.5 5.2' ] && ! grep -q '\"name\":\"Ghost\".*\"state\":\"dissolving' '$tmp/b.jsonl'"

# The first level's demo, heard: the theme from start-up, and the effects of the ghost, the
# citizens and the win; the win pays coins into the store.
"$sim" --data "$data" --seconds 16 --input "$data/demo/Level1.json" --trace "$tmp/d.jsonl" >/dev/null 2>&1
effects=$(grep '"type":"sound","op":"play","kind":"fx"' "$tmp/d.jsonl" | sed 's/.*"name":"\([^"]*\)".*/\1/' | sort -u | tr '\n' ' ')
check "the demo plays at least six different effects ($effects)" test "$(echo $effects | wc -w)" -ge 6
check "the theme plays from start-up" grep -q '"type":"sound","op":"play","kind":"music","name":"Theme"' "$tmp/d.jsonl"
check "the victory sting plays" grep -q '"op":"play","kind":"fx","name":"Victory"' "$tmp/d.jsonl"
coins=$(awk '/"event":"Victory"/ { won = 1 } won && /"key":"Resource_Coins"/ { sub(/.*"value":/, ""); sub(/}.*/, ""); v = $0 } END { print v + 0 }' "$tmp/d.jsonl")
check "after the victory the stored coins are above 0 ($coins)" test "$coins" -gt 0
check "the coins land on the counter with their sound" \
  bash -c "awk '/\"key\":\"Resource_Coins\",\"value\":[1-9]/ { paid = 1 } paid && /\"name\":\"Coin\"/ { found = 1 } END { exit !found }' '$tmp/d.jsonl'"

# The stick's reach is a share of the screen: the same demo, its touches scaled to a smaller
# screen, wins there too.
for size in 540x960 405x720; do
  k=$(awk -v w="${size%x*}" 'BEGIN { print w / 1080 }')
  perl -pe 's/"(x|y)": ([-0-9.]+)/sprintf("\"%s\": %.3f", $1, $2 * '"$k"')/ge' "$data/demo/Level1.json" >"$tmp/scaled.json"
  "$sim" --data "$data" --size "$size" --seconds 20 --input "$tmp/scaled.json" --trace "$tmp/z.jsonl" >/dev/null 2>&1
  check "the first level's demo scaled to $size wins" grep -q '"type":"global","event":"Victory"' "$tmp/z.jsonl"
done

[ $fails -eq 0 ]
