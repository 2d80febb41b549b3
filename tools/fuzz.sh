#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS seconds (default
# 5) on a working copy of its seed corpus. A finding is written to
# build-fuzz/findings/<target>/ and ends the script with status 1.
#   tools/fuzz.sh [SECONDS] [TARGET...]     targets: drawing reader settings replay text_screen kermit image
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-5}
[ $# -gt 0 ] && shift
TARGETS=${*:-"drawing reader settings replay text_screen kermit image"}
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPLOTIX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$JOBS"
status=0
for t in $TARGETS; do
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$work" "$findings"
  seeds=$t
  [ "$t" = reader ] && seeds=drawing  # the same files, read without a redraw
  cp "fuzz/corpus/$seeds"/* "fuzz/regressions/$seeds"/* "fuzz/regressions/$t"/* "$work"/ 2>/dev/null || true
  echo "fuzz_$t: $SECONDS_EACH s"
  if ! "build-fuzz/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$findings/" -print_final_stats=1 "$work" >"build-fuzz/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t found a fault; see build-fuzz/fuzz_$t.log and $findings/" >&2
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|Done)' "build-fuzz/fuzz_$t.log" || true
done
exit $status
