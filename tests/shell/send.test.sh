#!/bin/bash
# plotix --send, our own Kermit sender, against a C-Kermit server over linked
# pairs of pseudo-terminals: files that must arrive byte for byte under
# their base names (empty, one byte, the largest drawing, every byte value,
# the hostile names), the wrapper's road without C-Kermit (also from "t"),
# the calculator-like receiver, a receiver that never answers, one that
# refuses, and a relay that damages the line (the send completes byte for
# byte or fails, never reports a wrong file as sent).
# usage: send.test.sh PLOTIX_EXE SOURCE_DIR
set -u
. "$(dirname "$0")/../files/kermit_common.sh" "$1" "$2" kermit socat timeout python3
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A linked pair $work/$1A - $work/$1B.
pair() {
  socat "pty,raw,echo=0,link=$work/${1}A" "pty,raw,echo=0,link=$work/${1}B" &
  pids+=($!)
  wait_for "$work/${1}A" 50 && wait_for "$work/${1}B" 50 || { echo "FAIL: no pty pair"; exit 1; }
}
# A C-Kermit server on $2 that keeps every name as it comes, into $1.
server() {
  mkdir -p "$1"
  (cd "$1" && exec timeout 280 kermit -Y -B -q -C "set line $2, set carrier-watch off, set speed 9600, \
set flow-control none, set file names literal, set receive pathnames absolute, \
set file collision overwrite, server" >"$1.log" 2>&1) &
  pids+=($!)
}
# Sends $1 over $2: exit code in $rc, the messages in $work/send.err, seconds in $took.
send() {
  local start=$SECONDS
  timeout 60 "$exe" --send "$1" "$2" >"$work/send.out" 2>"$work/send.err"
  rc=$?
  took=$((SECONDS - start))
}

pair main
pair mute
pair r1
pair r2
server "$work/recv" "$work/mainA"
mkdir -p "$work/refuse/blocked.48"
pair refuse
server "$work/refuse" "$work/refuseA"
sleep 1

# The files.
files=$work/files
mkdir -p "$files/sub"
: >"$files/empty.48"
printf 'x' >"$files/one.48"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 4 + bytes(300) + b"~" * 200 + b"#&" * 50)' \
  >"$files/bytes.bin"
# The largest drawing: as many of the longest notes as the heap takes, saved by the editor.
python3 -c '
import sys
note = "PICT { #130 #63 } \"" + "".join(chr(33 + (i * 7) % 94) for i in range(180)).replace("\"", "q") + "\" 3 \\->GROB REPL\r\n"
sys.stdout.buffer.write(b"%%HP:T(3)A(D)F(.);\\<< ERASE { #0 #0 } PVIEW 7 FREEZE RAD \r\n" + note.encode() * 600 + b"\\>>\r\n")' \
  >"$files/notes.in"
printf '0\n/bin/sh\n/bin/true\n\n' >"$files/PLOTIX.opt"
{ printf '%s\n' 'key g' 'text notes.in' 'key Enter' 'key s'
  for i in 1 2 3 4 5 6 7 8; do echo 'key Backspace'; done
  printf '%s\n' 'text largest.48' 'key Enter'; } >"$files/big.txt"
(cd "$files" && timeout 60 "$exe" --headless --replay big.txt >/dev/null 2>&1)
size=$(stat -c %s "$files/largest.48" 2>/dev/null || echo 0)
[ "$size" -gt 80000 ] || fail "the largest drawing was not saved ($size bytes)"
for name in "${hostile_names[@]}"; do printf 'drawing %s\r\n' "$name" >"$files/$name"; done
printf 'in a folder' >"$files/sub/dir.48"

for name in empty.48 one.48 bytes.bin largest.48 "${hostile_names[@]}" sub/dir.48; do
  send "$files/$name" "$work/mainB"
  base=${name##*/}
  if [ "$rc" -ne 0 ]; then
    fail "[$name]: exit $rc: $(cat "$work/send.err")"
  elif ! cmp -s "$files/$name" "$work/recv/$base"; then
    fail "[$name] did not arrive as [$base]; received: $(find "$work/recv" -mindepth 1 -maxdepth 1 -printf '%f|')"
  fi
done
[ -z "$(find "$work" -name PWNED)" ] || fail "a file name ran a command"

# The wrapper without C-Kermit: PLOTIX's sender beside it, the port of plotix.ini.
timeout=$(command -v timeout)
bin=$work/bin
mkdir -p "$bin"
cp "$src/tools/plotix-kermit" "$bin/"
ln -s "$exe" "$bin/plotix"
for tool in sed readlink; do ln -s "$(command -v $tool)" "$bin/$tool"; done
sed "s|^set line .*|set line $work/mainB|" "$src/run/plotix.ini" >"$files/plotix.ini"
name='w.48, !touch PWNED'
printf 'through the wrapper' >"$files/$name"
(cd "$files" && PATH=$bin "$timeout" 60 "$bin/plotix-kermit" "take plotix.ini, send $name" >"$work/send.err" 2>&1)
rc=$?
[ "$rc" -eq 0 ] && cmp -s "$files/$name" "$work/recv/$name" ||
  fail "wrapper without kermit: exit $rc: $(cat "$work/send.err")"
# ... and from "t" in the editor.
name='t.48'
printf '0\n/bin/sh\n%s\n\n' "$bin/plotix-kermit" >"$files/PLOTIX.opt"
printf '%s\n' 'key d' 'key Enter' 'key s' "text $name" 'key Enter' 'key t' 'key Enter' >"$files/t.txt"
(cd "$files" && PATH=$bin "$timeout" 60 "$exe" --headless --replay t.txt --trace t.trace >/dev/null 2>&1)
grep -qx 'message: Download Complete' "$files/t.trace" && cmp -s "$files/$name" "$work/recv/$name" ||
  fail "t without kermit: the drawing did not arrive"
# A plotix.ini without a line.
grep -v '^set line' "$src/run/plotix.ini" >"$files/plotix.ini"
(cd "$files" && PATH=$bin "$timeout" 60 "$bin/plotix-kermit" "take plotix.ini, send one.48" >"$work/send.err" 2>&1)
rc=$?
[ "$rc" -eq 2 ] && grep -q 'no "set line"' "$work/send.err" || fail "no set line: exit $rc $(cat "$work/send.err")"

# The calculator-like receiver: type-1 checks, no attributes, no repeat counts.
pair basic
mkdir -p "$work/basic"
timeout 60 python3 "$src/tests/files/kermit_receiver.py" "$work/basicA" "$work/basic" 50 >"$work/basic.log" 2>&1 &
pids+=($!)
wait_for "$work/basic/.ready" 50 || fail "the basic receiver did not start"
send "$files/bytes.bin" "$work/basicB"
[ "$rc" -eq 0 ] && cmp -s "$files/bytes.bin" "$work/basic/bytes.bin" ||
  fail "basic receiver: exit $rc: $(cat "$work/send.err")"

# Nobody at the other end: no answer, within 30 s.
send "$files/one.48" "$work/muteB"
[ "$rc" -ne 0 ] && [ "$took" -lt 30 ] && [ "$(wc -l <"$work/send.err")" -eq 1 ] &&
  grep -q 'no answer' "$work/send.err" || fail "no receiver: exit $rc after $took s: $(cat "$work/send.err")"
echo "no answer: exit $rc after $took s: $(cat "$work/send.err")"

# Cancelled by a signal while waiting: an error packet for the receiver, exit 128 + 2.
"$exe" --send "$files/one.48" "$work/muteB" 2>"$work/send.err" &
sender=$!
sleep 1
kill -INT "$sender"
wait "$sender"
rc=$?
[ "$rc" -eq 130 ] && grep -q 'cancelled' "$work/send.err" || fail "cancelled: exit $rc: $(cat "$work/send.err")"

# A receiver that refuses the file (a folder of its name is in the way).
printf 'x' >"$files/blocked.48"
send "$files/blocked.48" "$work/refuseB"
[ "$rc" -ne 0 ] && [ "$(wc -l <"$work/send.err")" -eq 1 ] || fail "refused: exit $rc: $(cat "$work/send.err")"
echo "refused: exit $rc: $(cat "$work/send.err")"
send "$files/missing.48" "$work/refuseB"
[ "$rc" -eq 2 ] || fail "a missing file: exit $rc"
send "$files/one.48" "$work/nothing"
[ "$rc" -eq 2 ] || fail "a missing port: exit $rc"

# A damaging relay between two pairs, several seeds at once, each with its
# own server.
seeds=(1 2 3 4 5 6)
for seed in "${seeds[@]}"; do
  mkdir -p "$work/relay$seed"
  (
    cd "$work/relay$seed" || exit 1
    socat "pty,raw,echo=0,link=$PWD/sA" "pty,raw,echo=0,link=$PWD/sB" & s1=$!
    socat "pty,raw,echo=0,link=$PWD/rA" "pty,raw,echo=0,link=$PWD/rB" & s2=$!
    wait_for "$PWD/sA" 50 && wait_for "$PWD/rB" 50
    server "$PWD/recv" "$PWD/rA"
    k=$!
    python3 "$src/tests/shell/kermit_relay.py" "$PWD/sA" "$PWD/rB" "$seed" 0.25 200 & r=$!
    sleep 1
    timeout 120 "$exe" --send "$files/bytes.bin" "$PWD/sB" >/dev/null 2>"$PWD/send.err"
    echo $? >"$PWD/rc"
    kill $r $k $s1 $s2 2>/dev/null
  ) &
  pids+=($!)
done
wait "${pids[@]: -${#seeds[@]}}"
completed=0
harmed=0
for seed in "${seeds[@]}"; do
  d=$work/relay$seed
  rc=$(cat "$d/rc" 2>/dev/null || echo none)
  faults=$(cat "$d/relay-$seed.log" 2>/dev/null || echo 0)
  echo "relay seed $seed: $faults faults, exit $rc $(cat "$d/send.err" 2>/dev/null)"
  if [ "$rc" = 0 ]; then
    cmp -s "$files/bytes.bin" "$d/recv/bytes.bin" || fail "seed $seed: a wrong file reported as sent"
    completed=$((completed + 1))
    [ "$faults" -gt 0 ] && harmed=$((harmed + 1))
  elif [ "$rc" = none ]; then
    fail "seed $seed: the send did not end"
  fi
done
[ "$harmed" -gt 0 ] || fail "no send completed through a damaged line"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "every file arrived byte for byte; $completed of ${#seeds[@]} damaged lines completed"
