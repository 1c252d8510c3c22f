#!/usr/bin/env bash
# Renders a scene in a 540x960 window (or --size, up to 2048 a side) under a virtual display and checks the picture.
# usage: screenshot.sh HAUNT CHECK DATA SCENE OUT.png [HAUNT OPTIONS...] [-- PROBES...]
# Without options it draws 30 frames; probes (X,Y=RRGGBB) go to the checker, which expects the
# --size given (540x960 by default).
# Exits 77 (skipped) when there is no Xvfb.
set -euo pipefail
haunt=$1 check=$2 data=$3 scene=$4 out=$5
shift 5
options=() probes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
probes=("$@")
[ ${#options[@]} -gt 0 ] || options=(--frames 30)
size=540x960
for ((i = 0; i + 1 < ${#options[@]}; i++)); do [ "${options[$i]}" = --size ] && size=${options[$((i + 1))]}; done
source "$(dirname "$0")/virtual_display.sh"
have_virtual_display || { echo "Xvfb missing: skipped"; exit 77; }
rm -f "$out"
LIBGL_ALWAYS_SOFTWARE=1 on_virtual_display 2048x2048x24 \
  "$haunt" --data "$data" --prefs :memory: --scene "$scene" --screenshot "$out" "${options[@]}"
"$check" "$out" "${size%x*}" "${size#*x}" "${probes[@]}"
