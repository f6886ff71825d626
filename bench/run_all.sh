#!/bin/bash
# Builds the normal flavour if needed, runs every benchmark program and
# prints, at the end, one line per goal: "NAME: ratio R (goal G)".
# GUI benchmarks need a display; one is started when none is set.
set -eu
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
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" | tee -a "$log"
done
echo
echo "== goals"
grep -E '^[^ ].*: (ratio [0-9.]+ \(goal |not measured$)' "$log" || echo "(no goal lines)"
rm -rf "$log" "$HOME"
