# Sourced by the scenario scripts: the simulator and data from the arguments, a scratch folder
# removed on exit, and check NAME COMMAND... that prints ok/FAIL and counts the failures.
set -u
sim=$1
data=$2
inputs=$(dirname "${BASH_SOURCE[0]}")/input
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
check() { # name, condition command...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}
