#!/bin/bash
# Installs what is missing, builds Picscriber and starts it. Without an X
# display it starts a virtual one (Xvfb) and says so.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
picscriber_install_deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
  picscriber_start_xvfb
  trap picscriber_stop_xvfb EXIT
  echo "No X display set: Picscriber runs on the virtual display $DISPLAY."
fi
build/picscriber "$@"
