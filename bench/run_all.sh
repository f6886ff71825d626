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
  disp=99; while [ -e /tmp/.X11-unix/X$disp ] || [ -e /tmp/.X$disp-lock ]; do disp=$((disp+1)); done
  Xvfb :$disp -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 & xpid=$!
  trap 'kill $xpid 2>/dev/null' EXIT
  export DISPLAY=:$disp; sleep 1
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
