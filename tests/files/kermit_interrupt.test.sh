#!/bin/bash
# An interrupted download is a failed one: the shipped wrapper sends to a
# silent line (a pseudo-terminal pair whose other end reads nothing), the
# send is interrupted, and the wrapper exits non-zero, saying which plotix.ini
# it used; through the editor, "t" then reports "Download Failed - N".
# usage: kermit_interrupt.test.sh PLOTIX_EXE SOURCE_DIR
set -u
. "$(dirname "$0")/kermit_common.sh" "$1" "$2" kermit socat timeout python3
fail() { echo "FAIL ($case): $*"; failures=$((failures + 1)); }

# A fresh silent line for each case in $dir: ttyB is the editor's end.
silent_line() {
  dir=$work/$case
  mkdir -p "$dir"
  socat "pty,raw,echo=0,link=$dir/ttyA" "pty,raw,echo=0,link=$dir/ttyB" &
  pids+=($!)
  wait_for "$dir/ttyA" 50 && wait_for "$dir/ttyB" 50 || fail "no pty pair"
  cp "$src/tools/plotix-kermit" "$dir/"
  sed "s|^set line .*|set line $dir/ttyB|" "$src/run/plotix.ini" >"$dir/plotix.ini"
  printf 'pic\r\n' >"$dir/pic.48"
}

# Through the editor: Ctrl-C typed on its text screen while Kermit sends,
# then "exit" at Kermit's prompt (which ends Kermit with 0), then a key back.
case=editor
silent_line
printf '0\n/bin/sh\n./plotix-kermit\n\n' >"$dir/PLOTIX.opt"
printf '%s\n' 'key t' 'text pic.48' 'key Enter' 'key Ctrl-C' 'text exit' 'key Enter' \
  'key Enter' 'key Enter' 'key Enter' \
  >"$dir/script.txt"
(cd "$dir" && timeout 120 "$exe" --headless --replay script.txt --trace trace.txt \
  </dev/null >out.txt 2>err.txt)
rc=$?
[ "$rc" -eq 3 ] || fail "editor exit code $rc: $(cat "$dir/err.txt")"
grep -Eqx 'message: Download Failed - [1-9][0-9]*' "$dir/trace.txt" ||
  fail "no Download Failed: $(grep -E '^message: Down' "$dir/trace.txt")"
# The text screen's rows joined again (a long line wraps at 80 columns).
sed -n 's/^screen: //p' "$dir/trace.txt" | tr -d '\n' |
  grep -qF "the serial line and link settings are in $dir/plotix.ini" ||
  fail "the text screen does not name the plotix.ini used"

# The wrapper alone on a terminal of its own: SIGINT to its process group, as
# a Ctrl-C gives it, then "exit" at Kermit's prompt.
case=sigint
silent_line
(cd "$dir" && timeout 120 python3 - "$dir/plotix-kermit" >"$dir/out.txt" 2>&1 <<'PY'
import os, pty, select, signal, sys, time
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "take plotix.ini, send pic.48"])
out = b""
def read_for(seconds):
    global out
    end = time.time() + seconds
    while time.time() < end:
        if select.select([fd], [], [], 0.1)[0]:
            try:
                data = os.read(fd, 4096)
            except OSError:
                return False
            if not data:
                return False
            out += data
    return True
read_for(2)  # the send has begun and waits for the calculator
os.killpg(pid, signal.SIGINT)
read_for(1)
os.write(fd, b"exit\r")
while read_for(1):
    pass
status = os.waitpid(pid, 0)[1]
sys.stdout.write(out.decode("latin-1"))
print("\nstatus", os.waitstatus_to_exitcode(status))
PY
)
status=$(sed -n 's/^status //p' "$dir/out.txt")
[ -n "$status" ] && [ "$status" -ne 0 ] || fail "the wrapper exited ${status:-?}: $(tail -3 "$dir/out.txt")"
grep -q 'pic.48 was not sent' "$dir/out.txt" || fail "no 'was not sent': $(tail -3 "$dir/out.txt")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "an interrupted send fails, through the editor and alone"
