# Design mode's live reload, in real time on a copy of the data. A typo saved in the first level is
# reported on the terminal and over the game (the panel's red title in the last frame) and nothing
# reloads. Then, from the shipped level again: the same typo, and its fix saved with the moonlight
# turned red, reload the level once, and the last frame differs from a shot of the untouched level.
# The design panel, which opens with design mode, is closed first.
# Usage: live_reload.sh HAUNT PNG_CHECK DATA OUT_DIR CLOSE_PANEL_SCRIPT
set -u
haunt=$1 check=$2 data=$3 out=$4 close=$5
source "$(dirname "$0")/virtual_display.sh"
have_virtual_display || { echo "Xvfb missing: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$data" "$tmp/d"
level=$tmp/d/levels/Level1.json
grep -q '"intensity": 0.75,' "$level" || { echo "the moonlight's intensity is not where this test edits it"; exit 1; }
mkdir -p "$out"
run() {  # run SECONDS SHOT: the program's own status in $tmp/rc, its stderr in $tmp/rc.err
  LIBGL_ALWAYS_SOFTWARE=1 on_virtual_display 1280x2048x24 sh -c '"$@" 2>"$0.err"; echo $? >"$0"' \
    "$tmp/rc" "$haunt" --data "$tmp/d" --prefs :memory: --level 1 --design --quit-after "$1" --screenshot "$2" \
    --input "$close"
}
run 3 "$out/reload-before.png"
[ "$(cat "$tmp/rc")" = 0 ] || { echo "untouched run: exit $(cat "$tmp/rc")"; cat "$tmp/rc.err"; exit 1; }
# Edits wait until the window is up and the first look at the folder is taken.
typo() {
  for _ in $(seq 100); do grep -q OnLevelStart "$tmp/rc.err" 2>/dev/null && break; sleep 0.1; done
  sleep 1.5
  sed -i 's/"intensity": 0.75,/"intensty": 0.75,/' "$level"
}
fix_red() {
  # After the typo's report, so a loaded machine cannot fold both edits into one look at the folder.
  for _ in $(seq 100); do grep -q 'design: not reloaded' "$tmp/rc.err" 2>/dev/null && break; sleep 0.1; done
  sleep 0.5
  # The moonlight's colour follows its intensity: [0.85, 0.88, 1.0] becomes strong red.
  python3 - "$level" <<'PY'
import re, sys
p = sys.argv[1]
s = open(p).read()
s = re.sub(r'"intensty": 0.75,(\s*)"color": \[\s*0.85,\s*0.88,\s*1.0\s*\]',
           r'"intensity": 3.0,\1"color": [1.0, 0.05, 0.05]', s, count=1)
open(p, "w").write(s)
PY
}
fail() { echo "$1"; cat "$tmp/rc.err"; exit 1; }
reported() {
  grep -q 'design: not reloaded: 1 problem(s) after .*/levels/Level1.json changed' "$tmp/rc.err" ||
    fail "the typo was not reported"
  grep -q 'levels/Level1.json: /children/0/components/0/intensty: unknown key "intensty"' "$tmp/rc.err" ||
    fail "the typo's location was not reported"
}

rm -f "$tmp/rc.err"
typo &
editor=$!
run 8 "$out/reload-problem.png"
wait $editor
[ "$(cat "$tmp/rc")" = 0 ] || fail "typo run: exit $(cat "$tmp/rc")"
reported
! grep -q 'design: reloaded' "$tmp/rc.err" || fail "the typo reloaded the level"
"$check" "$out/reload-problem.png" 540 960 has=ff7366 has=f2ebd9 || exit 1

cp "$data/levels/Level1.json" "$level"
rm -f "$tmp/rc.err"
(typo && fix_red) &
editor=$!
run 12 "$out/reload-after.png"
wait $editor
err=$tmp/rc.err
[ "$(cat "$tmp/rc")" = 0 ] || fail "edited run: exit $(cat "$tmp/rc")"
reported
# The report comes first, then the one reload; the typo itself reloaded nothing.
order=$(grep -o 'design: not reloaded\|design: reloaded level 1 in scene Game after .*/levels/Level1.json changed' "$err" |
  cut -c1-19 | tr '\n' '|')
[ "$order" = "design: not reloade|design: reloaded le|" ] || fail "expected a report, then one reload: $order"
[ "$(grep -c OnLevelStart "$err")" = 2 ] || fail "the level did not start again exactly once"
# Red moonlight over the room.
"$check" "$out/reload-after.png" 540 960 "differs=$out/reload-before.png,0,0,540,960,0.3" || exit 1
