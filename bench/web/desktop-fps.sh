#!/usr/bin/env bash
# Frames per second of the desktop build's first level under Xvfb with Mesa's software GL, for
# comparison with bench/web/fps.mjs: two runs of the screenshot mode (which draws as fast as it
# can), the difference between N and 60 frames divided by the difference in time.
# usage: bench/web/desktop-fps.sh [WIDTHxHEIGHT...] (default 360x640 540x960 1080x1920)
set -euo pipefail
cd "$(dirname "$0")/../.."
haunt=build/bin/haunt
frames=360
shot=$(mktemp --suffix .png)
trap 'rm -f "$shot"' EXIT
run() { # size frames -> seconds
  local t0 t1
  t0=$(date +%s.%N)
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1200x2000x24" \
    "$haunt" --prefs :memory: --size "$1" --screenshot "$shot" --frames "$2" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
for size in "${@:-360x640 540x960 1080x1920}"; do
  for s in $size; do
    short=$(run "$s" 60)
    long=$(run "$s" "$frames")
    printf "%s: %.1f fps\n" "$s" "$(echo "($frames - 60) / ($long - $short)" | bc -l)"
  done
done
