# shellcheck shell=bash disable=SC2034  # the variables are the sourcing tests'
# Shared by the Kermit transfer tests (sourced): the arguments, the tools a
# test needs, a scratch folder whose background processes end with it, a
# wait for a file to appear, and the file names that Kermit's command
# language would read as commands, patterns or quoting.
# usage: . kermit_common.sh PLOTIX_EXE SOURCE_DIR TOOL...
exe=$(realpath "$1")
src=$(realpath "$2")
shift 2
for tool in "$@"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0

# Waits up to $2 tenths of a second for the file $1.
wait_for() {
  local i
  for ((i = 0; i < $2; i++)); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}

# shellcheck disable=SC1003  # the backslashes are part of the names
hostile_names=(
  'x.48, !touch PWNED'
  'q"uote.48' '"both".48'
  'back\slash.48' 'end\' '\%1' '\v(date).48'
  'br{ac}e.48' '{x}.48'
  'sq[ua]re.48'
  'semi ;colon.48' 'a,b.48'
  'pic?.48' 'a*.48'
  '~x.48'
  'with space.48' '  lead.48' 'trail.48 '
  '-dash.48'
  "it's.48" '$(touch PWNED).48' '`touch PWNED`.48'
  "$(printf 'caf\351.48')"
)
