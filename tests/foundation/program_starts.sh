#!/bin/bash
# Starts the built program with a fresh HOME, waits for its main window to
# map on the virtual display, then closes it.
set -u
prog=$1
home=$(mktemp -d /tmp/picscriber-home-XXXXXX)
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$home"' EXIT
HOME=$home "$prog" & pid=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Picscriber$' | head -1) || [ -z "$win" ]; then
  echo "main window never mapped"; exit 1
fi
echo "window $win mapped"
exit 0
