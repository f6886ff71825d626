# The one starter of the virtual X server, sourced by run.sh, test.sh,
# bench/run_all.sh and the tests that run a server of their own
# (tests/e2e/lib.sh, tests/foundation/program_starts.sh).

# picscriber_start_xvfb [SCREEN [LOG]]: starts Xvfb with one screen of SCREEN
# (default 1280x1024x24), its output going to LOG (default /dev/null), exports
# DISPLAY and keeps the server's process id in picscriber_xvfb_pid; the caller
# stops it with picscriber_stop_xvfb. Xvfb picks a free display number itself
# and writes it to -displayfd once it accepts clients, so there is no racing
# scan of display numbers and no guessed wait: the number is read from a pipe
# within at most 20 seconds. -noreset: a server that resets whenever its last
# client leaves refuses the clients that connect meanwhile, which parallel
# tests hit. Safe under set -e and set -u.
picscriber_start_xvfb() {
  local screen=${1:-1280x1024x24} log=${2:-/dev/null} dir n=
  dir=$(mktemp -d /tmp/picscriber-xvfb-XXXXXX) || return 1
  mkfifo "$dir/display" || { rm -rf "$dir"; return 1; }
  Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset 9>"$dir/display" >"$log" 2>&1 &
  picscriber_xvfb_pid=$!
  # Ends at the number's line, or at once when Xvfb exits without writing it.
  read -r -t 20 n <"$dir/display" || true
  rm -rf "$dir"
  case $n in
    '' | *[!0-9]*)
      echo "Xvfb did not start (screen $screen)" >&2
      picscriber_stop_xvfb
      return 1 ;;
  esac
  export DISPLAY=:$n
}

picscriber_stop_xvfb() {
  if [ -n "${picscriber_xvfb_pid:-}" ]; then
    kill "$picscriber_xvfb_pid" 2>/dev/null || true
    wait "$picscriber_xvfb_pid" 2>/dev/null || true
  fi
  picscriber_xvfb_pid=
  return 0
}
