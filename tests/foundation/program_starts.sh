#!/bin/bash
# Starts the built program with a fresh HOME on an X server of its own,
# waits for its main window to map, then ends it.
set -u
prog=$1
home=$(mktemp -d /tmp/picscriber-home-XXXXXX)
dfile=$home/display
xpid= pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
# -displayfd makes Xvfb pick a free display number itself.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$dfile" >/dev/null 2>&1 & xpid=$!
for _ in $(seq 1 100); do grep -q '^[0-9]' "$dfile" 2>/dev/null && break; sleep 0.05; done
grep -q '^[0-9]' "$dfile" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$dfile")
HOME=$home "$prog" & pid=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Picscriber$' | head -1) || [ -z "$win" ]; then
  echo "main window never mapped"; exit 1
fi
echo "window $win mapped"
