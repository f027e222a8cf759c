#!/bin/sh
# Runs the fuzz targets in parallel, each for the given number of seconds, on a
# working copy of its seed corpus, and fails when any of them found a fault.
# Usage: fuzz/run.sh BUILD_DIR SECONDS TARGET...
set -eu
build=$1
seconds=$2
shift 2
src=$(cd "$(dirname "$0")" && pwd)
out="$build/fuzz-runs"
mkdir -p "$out"
# The targets write a file for every input: a memory-backed directory keeps them
# from waiting on the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
pids=""
for t in "$@"; do
  work="$out/$t/corpus"
  mkdir -p "$work" "$out/$t/artifacts"
  # New inputs go into the working copy; the committed seeds stay as they are.
  "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/$t/artifacts/" \
    "$work" "$src/corpus/$t" >"$out/$t/log" 2>&1 &
  pids="$pids $!:$t"
done
failed=0
for entry in $pids; do
  pid=${entry%%:*}
  t=${entry#*:}
  if wait "$pid"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t/log" | grep -o '[0-9]*$' || true)
    echo "$t: no fault in ${seconds}s (${runs:-?} inputs)"
  else
    failed=1
    echo "$t: FAULT, see $out/$t/log and $out/$t/artifacts/" >&2
    tail -n 40 "$out/$t/log" >&2
  fi
done
exit $failed
