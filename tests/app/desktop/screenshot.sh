#!/usr/bin/env bash
# Renders 30 frames of a scene in a 540x960 window under a virtual display and
# checks the picture. Exits 77 (skipped) when there is no xvfb-run.
set -euo pipefail
haunt=$1 check=$2 data=$3 scene=$4 out=$5
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
rm -f "$out"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$haunt" --data "$data" --prefs :memory: --scene "$scene" --screenshot "$out" --frames 30
"$check" "$out" 540 960
