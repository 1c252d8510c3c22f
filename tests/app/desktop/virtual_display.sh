# Sourced by the window tests. on_virtual_display WxHxD COMMAND... runs COMMAND on a private Xvfb
# display and returns COMMAND's own status. Xvfb picks a free display number itself (-displayfd):
# tests started side by side with xvfb-run -a could race for one number, and a program then drew
# on another test's server or was refused by it.
have_virtual_display() { command -v Xvfb >/dev/null; }

on_virtual_display() {
  local screen=$1 dir pid display status=0
  shift
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
  pid=$!
  # The number is written once the server takes connections.
  for _ in $(seq 600); do
    grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  display=$(grep -m1 '^[0-9][0-9]*$' "$dir/display" 2>/dev/null || true)
  if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/log" >&2
    kill "$pid" 2>/dev/null || true
    rm -rf "$dir"
    return 1
  fi
  DISPLAY=:$display "$@" || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
  return "$status"
}
