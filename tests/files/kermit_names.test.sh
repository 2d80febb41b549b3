#!/bin/bash
# File names that Kermit's command language would read as commands, patterns
# or quoting: the shipped wrapper sends each file under its own name, byte
# for byte, to a receiving C-Kermit over a linked pair of pseudo-terminals,
# and nothing in a name runs. Also: a refused send exits non-zero, and
# plotix.ini is found in the current directory, then the user's config
# directory, then the installed share/plotix.
# usage: kermit_names.test.sh PLOTIX_EXE SOURCE_DIR
set -u
. "$(dirname "$0")/kermit_common.sh" "$1" "$2" kermit socat timeout
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

socat "pty,raw,echo=0,link=$work/ttyA" "pty,raw,echo=0,link=$work/ttyB" &
pids+=($!)
wait_for "$work/ttyA" 50 && wait_for "$work/ttyB" 50 || { echo "FAIL: no pty pair"; exit 1; }

# The calculator's end: a C-Kermit server that keeps every name as it comes
# (absolute pathnames, so that not even a leading ~ is changed) and refuses
# a file when a directory of that name is in the way.
recv=$work/recv
mkdir -p "$recv/blocked.48"
(cd "$recv" && exec timeout 200 kermit -Y -B -q -C "set line $work/ttyA, set carrier-watch off, \
set speed 9600, set flow-control none, set file names literal, set receive pathnames absolute, \
set file collision overwrite, server" >"$work/recv.log" 2>&1) &
pids+=($!)
sleep 1

ini() { sed "s|^set line .*|set line $1|" "$src/run/plotix.ini"; }
run=$work/run
mkdir -p "$run/sub" "$run/~" "$run/~root"
ini "$work/ttyB" >"$run/plotix.ini"
wrapper=$src/tools/plotix-kermit

# Runs the wrapper in $run for the drawing name $1; its exit code in $rc.
send() {
  (cd "$run" && timeout 60 "$wrapper" "take plotix.ini, send $1" >"$work/send.log" 2>&1)
  rc=$?
}

# Names with a leading ~ in a folder: Kermit read them as home directories.
# shellcheck disable=SC2088  # the tildes are part of the names: nothing may expand them
names=("${hostile_names[@]}" '~/t.48' '~root/u.48')
# Files a pattern would also pick up: they must stay at home.
printf 'A' >"$run/picA.48"
printf 'abc' >"$run/abc.48"
printf 'x' >"$run/x.48"
for name in "${names[@]}"; do printf 'drawing %s\r\n' "$name" >"$run/$name"; done
printf 'in a folder' >"$run/sub/dir.48"

for name in "${names[@]}" 'sub/dir.48'; do
  send "$name"
  base=${name##*/}
  if [ "$rc" -ne 0 ]; then
    fail "[$name]: wrapper exit $rc: $(grep -v '^ *$' "$work/send.log" | tail -2)"
  elif ! cmp -s "$run/$name" "$recv/$base"; then
    fail "[$name] did not arrive as [$base]; received: $(find "$recv" -mindepth 1 -maxdepth 1 -printf '%f|')"
  fi
done
bases=("${names[@]##*/}")
unexpected=$(cd "$recv" && for f in * .[!.]*; do [ -e "$f" ] && echo "$f"; done |
  LC_ALL=C grep -vxF -e blocked.48 -e dir.48 "${bases[@]/#/-e}")
[ -z "$unexpected" ] || fail "received more than was sent: $unexpected"
[ -z "$(find "$work" -name PWNED)" ] || fail "a file name ran a command"

# A send that the receiver refuses, and a name that is not there.
printf 'x' >"$run/blocked.48"
send blocked.48
[ "$rc" -ne 0 ] || fail "a refused send exited 0"
send missing.48
[ "$rc" -ne 0 ] || fail "a missing file exited 0"

# Where plotix.ini is found: each place that should not be used names a line
# that does not exist, so a send through it fails.
prefix=$work/prefix
mkdir -p "$prefix/bin" "$prefix/share/plotix" "$work/home" "$work/cfg, \\x/plotix" "$work/empty"
cp "$wrapper" "$prefix/bin/"
ln -s "$prefix/bin/plotix-kermit" "$work/plotix-kermit-link"
printf 'ini test' >"$work/empty/ini.48"
# Runs the wrapper $1 in $work/empty with the environment $2...; exit in $rc.
send_from_empty() {
  local w=$1
  shift
  (cd "$work/empty" && env -u XDG_CONFIG_HOME "$@" timeout 60 "$w" "take plotix.ini, send ini.48" \
    >"$work/send.log" 2>&1)
  rc=$?
}
ini "$work/ttyB" >"$prefix/share/plotix/plotix.ini"
send_from_empty "$work/plotix-kermit-link" HOME="$work/home"
[ "$rc" -eq 0 ] || fail "installed plotix.ini not used: exit $rc $(tail -1 "$work/send.log")"
ini "$work/ttyB" >"$work/cfg, \\x/plotix/plotix.ini"
ini "$work/nothing" >"$prefix/share/plotix/plotix.ini"
send_from_empty "$prefix/bin/plotix-kermit" HOME="$work/home" XDG_CONFIG_HOME="$work/cfg, \\x"
[ "$rc" -eq 0 ] || fail "XDG_CONFIG_HOME's plotix.ini not used first: exit $rc $(tail -1 "$work/send.log")"
mkdir -p "$work/home/.config"
mv "$work/cfg, \\x/plotix" "$work/home/.config/"
send_from_empty "$prefix/bin/plotix-kermit" HOME="$work/home"
[ "$rc" -eq 0 ] || fail "\$HOME/.config's plotix.ini not used: exit $rc $(tail -1 "$work/send.log")"
ini "$work/nothing" >"$work/home/.config/plotix/plotix.ini"
ini "$work/ttyB" >"$work/empty/plotix.ini"
send_from_empty "$prefix/bin/plotix-kermit" HOME="$work/home"
[ "$rc" -eq 0 ] || fail "the current directory's plotix.ini not used first: exit $rc"
rm "$work/empty/plotix.ini" "$work/home/.config/plotix/plotix.ini" "$prefix/share/plotix/plotix.ini"
send_from_empty "$prefix/bin/plotix-kermit" HOME="$work/home"
[ "$rc" -eq 2 ] && grep -q 'no plotix.ini' "$work/send.log" ||
  fail "no plotix.ini anywhere: exit $rc $(cat "$work/send.log")"

# The editor's own road: a drawing saved under a hostile name and sent with t.
name='y.48, !touch PWNED'
printf 'y' >"$run/y.48"
printf '0\n/bin/sh\n%s\n\n' "$wrapper" >"$run/PLOTIX.opt"
printf '%s\n' 'key d' 'key Enter' 'key s' "text $name" 'key Enter' 'key t' 'key Enter' \
  >"$work/script.txt"
(cd "$run" && timeout 60 "$exe" --headless --replay "$work/script.txt" --trace "$work/trace.txt" \
  </dev/null >/dev/null 2>"$work/err.txt")
grep -qx 'message: Download Complete' "$work/trace.txt" || fail "editor: no Download Complete"
cmp -s "$run/$name" "$recv/$name" || fail "editor: [$name] did not arrive"
[ ! -e "$recv/y.48" ] && [ -z "$(find "$work" -name PWNED)" ] || fail "editor: the name ran a command"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "${#names[@]} hostile names and a name in a folder arrived as they are; nothing ran"
