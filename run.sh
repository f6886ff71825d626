#!/bin/bash
# Installs what is missing, builds Picscriber and starts it. Without an X
# display it starts a virtual one (Xvfb) and says so. The build's own output
# is shown only when the build fails.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
picscriber_install_deps
echo "Building Picscriber in build/ ..."
log=$(mktemp)
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  echo "The build failed; its output is above." >&2
  exit 1
fi
rm -f "$log"
if [ -z "${DISPLAY:-}" ]; then
  picscriber_start_xvfb
  trap picscriber_stop_xvfb EXIT
  echo "No X display set: Picscriber runs on the virtual display $DISPLAY."
fi
build/picscriber "$@"
