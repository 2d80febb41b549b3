#!/bin/sh
# Stand-in for the transfer program in the tests: records in the current
# directory how it was started, then interrupts the program that started it
# (which must ignore that while it waits).
printf '%s' "$#" > args.count
[ "$#" -eq 1 ] || exit 1
printf '%s' "$1" > arg.txt
sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$$/status" > sigign.txt
kill -INT "$PPID"
kill -QUIT "$PPID"
exit 0
