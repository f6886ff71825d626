#!/bin/bash
# Builds the normal flavour if needed, runs every benchmark program and
# prints, at the end, one line per goal: "NAME: ratio R (goal G)". A
# benchmark program that fails (a crash, a non-zero exit) is listed there as
# "NAME: not measured", and the script then exits non-zero.
# GUI benchmarks need a display; one is started when none is set.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  . "$here/scripts/xvfb.sh"
  picscriber_start_xvfb
  trap picscriber_stop_xvfb EXIT
fi
export HOME=$(mktemp -d /tmp/picscriber-bench-home-XXXXXX)
log=$(mktemp)
failed=0
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  # With pipefail the status is the benchmark's own, not tee's.
  if ! "$b" "$@" | tee -a "$log"; then
    echo "$name: not measured" | tee -a "$log"
    failed=1
  fi
done
echo
echo "== goals"
grep -E '^[^ ].*: (ratio [0-9.]+ \(goal |not measured$)' "$log" || echo "(no goal lines)"
rm -rf "$log" "$HOME"
exit $failed
