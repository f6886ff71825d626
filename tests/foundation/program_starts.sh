#!/bin/bash
# Starts the built program with a fresh HOME on an X server of its own,
# waits for its main window to map, then ends it.
set -u
prog=$1
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
home=$(mktemp -d /tmp/picscriber-home-XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  picscriber_stop_xvfb
  rm -rf "$home"
}
trap cleanup EXIT
picscriber_start_xvfb 1024x768x24 || exit 1
HOME=$home "$prog" & pid=$!
if ! win=$(timeout 120 xdotool search --sync --onlyvisible --name '^Picscriber$' | head -1) || [ -z "$win" ]; then
  echo "main window never mapped"; exit 1
fi
echo "window $win mapped"
