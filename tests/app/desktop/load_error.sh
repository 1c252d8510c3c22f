# A level list with nothing to play: the window says why (its title in red, the file's reason in
# white) instead of showing an empty room, and the program still exits 3.
# Usage: load_error.sh HAUNT PNG_CHECK DATA OUT.png
set -u
haunt=$1 check=$2 data=$3 out=$4
source "$(dirname "$0")/virtual_display.sh"
have_virtual_display || { echo "Xvfb missing: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$data" "$tmp/d"
echo '{"type": "LevelsList", "levels": []}' >"$tmp/d/Settings/LevelsList.json"
rm -f "$out"
LIBGL_ALWAYS_SOFTWARE=1 on_virtual_display 1280x2048x24 sh -c '"$@"; echo $? >"$0"' "$tmp/rc" \
  "$haunt" --data "$tmp/d" --prefs :memory: --level 1 --screenshot "$out" --seconds 2 2>"$tmp/err"
rc=$(cat "$tmp/rc" 2>/dev/null || echo none)
[ "$rc" = 3 ] || { echo "exit $rc, expected 3"; cat "$tmp/err"; exit 1; }
grep -q "LevelsList.json: /levels: no level to play" "$tmp/err" || { echo "no reason on stderr"; exit 1; }
"$check" "$out" 540 960 has=ff7366 has=f2ebd9
