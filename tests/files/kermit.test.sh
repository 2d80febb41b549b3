#!/bin/bash
# Real downloads: the editor saves a drawing and sends it with "t" through the
# shipped wrapper and plotix.ini, over a linked pair of pseudo-terminals, to
# a receiving C-Kermit and to a basic receiver that, like a calculator, never
# announces its system (so a text-mode send would show as CR CR LF).
# usage: kermit.test.sh PLOTIX_EXE SOURCE_DIR
set -u
. "$(dirname "$0")/kermit_common.sh" "$1" "$2" kermit socat timeout python3
fail() { echo "FAIL ($receiver): $*"; failures=$((failures + 1)); }

for receiver in ckermit basic; do
  dir=$work/$receiver
  mkdir -p "$dir/run" "$dir/recv"
  socat "pty,raw,echo=0,link=$dir/ttyA" "pty,raw,echo=0,link=$dir/ttyB" &
  socat_pid=$!
  pids+=("$socat_pid")
  if ! wait_for "$dir/ttyA" 50 || ! wait_for "$dir/ttyB" 50; then fail "no pty pair"; continue; fi

  # The calculator's end.
  if [ "$receiver" = ckermit ]; then
    (cd "$dir/recv" && exec timeout 60 kermit -Y -B -q -C "set line $dir/ttyA, \
set carrier-watch off, set speed 9600, set flow-control none, receive, exit" >../recv.log 2>&1) &
    recv_pid=$!
    sleep 1
  else
    timeout 60 python3 "$src/tests/files/kermit_receiver.py" "$dir/ttyA" "$dir/recv" 50 \
      >"$dir/recv.log" 2>&1 &
    recv_pid=$!
    wait_for "$dir/recv/.ready" 50 || fail "receiver did not start"
  fi
  pids+=("$recv_pid")

  # The editor's end: the shipped wrapper and plotix.ini, with the pty as the line.
  cp "$src/tools/plotix-kermit" "$dir/run/"
  sed "s|^set line .*|set line $dir/ttyB|" "$src/run/plotix.ini" >"$dir/run/plotix.ini"
  printf '0\n/bin/sh\n./plotix-kermit\n\n' >"$dir/run/PLOTIX.opt"
  printf '%s\n' 'key d' 'key Enter' 'key l' 'key Enter' 'move 30 12' 'key Enter' \
    'key s' 'text pic.48' 'key Enter' 'key t' 'key Enter' >"$dir/run/script.txt"
  (cd "$dir/run" && timeout 120 "$exe" --headless --replay script.txt --trace trace.txt \
    </dev/null >out.txt 2>err.txt)
  rc=$?
  [ "$rc" -eq 3 ] || fail "editor exit code $rc: $(cat "$dir/run/err.txt")"
  if ! grep -qx 'message: Download Complete' "$dir/run/trace.txt" 2>/dev/null; then
    fail "no Download Complete"
    kill "$recv_pid" 2>/dev/null  # nothing will arrive: don't wait for its timeout
  fi
  grep -q 'PIXON' "$dir/run/pic.48" 2>/dev/null && grep -q ' LINE' "$dir/run/pic.48" ||
    fail "drawing not saved"

  wait "$recv_pid"
  recv_rc=$?
  [ "$recv_rc" -eq 0 ] || fail "receiver exit code $recv_rc: $(cat "$dir/recv.log")"
  received=$(find "$dir/recv" -type f ! -name .ready)
  if [ "$(printf '%s\n' "$received" | grep -c .)" -ne 1 ]; then
    fail "expected one received file, got: $received"
  elif ! cmp "$dir/run/pic.48" "$received"; then
    fail "received file differs from the saved one"
    od -c "$received" | head -5
  fi
  kill "$socat_pid" 2>/dev/null
  wait "$socat_pid" 2>/dev/null
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "both receivers got the drawing byte for byte"
