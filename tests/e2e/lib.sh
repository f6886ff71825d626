# Shared harness of the end-to-end scripts: each script sources this file,
# calls e2e_setup and then drives the real program like a user, from outside
# the process, on an X server of its own.
#
# Environment (set by tests/e2e/CMakeLists.txt):
#   PICSCRIBER        the program under test
#   E2E_XTOOL         helper: close box, clipboard (xtool.cxx)
#   E2E_RENDER        helper: reference drawings (render.cxx)
#   PICSCRIBER_SAMPLES  the sample pictures (tests/data)
#   E2E_ARTIFACTS     where a failing script leaves screenshots and logs
#
# Every wait is on a state (a window shown, a row stored, a drawing settled)
# and bounded by a limit that only a hang reaches; the program, the helpers
# and the X server are killed on every way out of the script.
set -u

: "${PICSCRIBER:?}" "${E2E_XTOOL:?}" "${E2E_RENDER:?}" "${PICSCRIBER_SAMPLES:?}"
# The virtual X server's starter, found from this file's place in the tree.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
E2E_NAME=$(basename "$0" .sh)
E2E_PID=
E2E_WATCHDOG=
E2E_WIN=
E2E_HELPERS=()
# The limits catch hangs, not slowness: a busy machine (other builds, two
# test runs at once, every core loaded) stretches every step many times.
# Both may be raised from the environment; a LIMIT passed to one of the
# waits below raises its limit, never lowers it under E2E_STEP_LIMIT.
#
# E2E_STEP_LIMIT: seconds one wait for a state may take (a window to show,
# a row to arrive, a drawing to settle, a key to be taken). The longest
# step, the robustness walk's main window, took 1.1 s on a quiet machine;
# whole scenarios slowed by at most 2.1 times in a whole test run beside
# stress-ng --cpu 8, and by 1.9 times in two test runs at once beside it
# (load 12-15). 120 s is far above that and still ends a hung step within
# two minutes.
E2E_STEP_LIMIT=${E2E_STEP_LIMIT:-120}
# E2E_RUN_LIMIT: seconds one run of the program may last before the watchdog
# kills it (for a hang outside the waits). The longest run, the caption
# pass of restart_and_quit, takes 13 s quiet; the whole scenario took
# 16.5 s alone, 24.4 s in a whole test run beside stress-ng --cpu 8 and
# 26 s in two such runs at once. 600 s is far above that.
E2E_RUN_LIMIT=${E2E_RUN_LIMIT:-600}

# Milliseconds of the wall clock, for waits shorter than a second.
e2e_now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

# The limit of a wait for a state: LIMIT, but never less than E2E_STEP_LIMIT.
# Prints whole seconds (a LIMIT may have a fraction). e2e_limit [LIMIT]
e2e_limit() {
  local l=${1:-0}
  l=${l%%.*}
  [ "${l:-0}" -gt "$E2E_STEP_LIMIT" ] 2>/dev/null && echo "$l" || echo "$E2E_STEP_LIMIT"
}

e2e_log() { echo "[$E2E_NAME $(date +%T)] $*"; }

# Fails the scenario: keeps a screenshot and the program's output for the
# reader, then exits (the EXIT trap cleans up). Called inside a command
# substitution, it ends the script itself too, not only the subshell.
e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_ARTIFACTS:-}" ] && [ -n "${E2E_DIR:-}" ]; then
    local keep="$E2E_ARTIFACTS/$E2E_NAME"
    rm -rf "$keep"; mkdir -p "$keep"
    [ -n "${DISPLAY:-}" ] && import -window root "$keep/screen.png" 2>/dev/null
    cp "$E2E_DIR"/*.log "$E2E_DIR"/*.png "$keep/" 2>/dev/null
    echo "screenshots and logs kept in $keep" >&2
  fi
  for f in "$E2E_DIR"/prog.log; do
    [ -s "$f" ] && { echo "--- program output (last lines):" >&2; tail -20 "$f" >&2; }
  done
  [ "$BASHPID" = "$$" ] || kill -TERM "$$"
  exit 1
}

# Ends the watchdog and its sleep.
e2e_stop_watchdog() {
  [ -n "$E2E_WATCHDOG" ] || return 0
  kill -TERM "$E2E_WATCHDOG" 2>/dev/null
  wait "$E2E_WATCHDOG" 2>/dev/null
  E2E_WATCHDOG=
}

e2e_cleanup() {
  local p
  e2e_stop_watchdog
  for p in $E2E_PID "${E2E_HELPERS[@]}"; do
    kill -KILL "$p" 2>/dev/null
  done
  for p in $E2E_PID "${E2E_HELPERS[@]}"; do
    wait "$p" 2>/dev/null
  done
  picscriber_stop_xvfb
  [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
}

# A fresh HOME that selects the toolkit's own file chooser, and an X server
# of our own (Xvfb picks a free display number itself with -displayfd).
e2e_setup() {
  E2E_DIR=$(mktemp -d /tmp/picscriber-e2e-XXXXXX) || exit 1
  chmod 755 "$E2E_DIR"
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM
  export HOME=$E2E_DIR/home
  mkdir -p "$HOME/.fltk/fltk.org"
  printf '; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n[./options]\n\nFNFCUsesGTK:0\n' \
    > "$HOME/.fltk/fltk.org/fltk.prefs"
  E2E_PREFS=$HOME/.fltk/qorvalex/picscr.prefs
  E2E_DB=$HOME/.fltk/qorvalex/picscr/picscr.db
  E2E_TREE=$E2E_DIR/photos
  mkdir -p "$E2E_TREE"
  picscriber_start_xvfb 1280x1024x24 "$E2E_DIR/xvfb.log" || e2e_fail "Xvfb did not start"
  unset XAUTHORITY
}

# Copies one of the sample camera pictures into the tree: e2e_camera NAME REL
e2e_camera() {
  mkdir -p "$(dirname "$E2E_TREE/$2")"
  cp "$PICSCRIBER_SAMPLES/cameras/$1" "$E2E_TREE/$2" || e2e_fail "no sample $1"
}

# Writes the program's preferences file as a previous run would have left it:
# e2e_write_prefs KEY VALUE [KEY VALUE ...]
e2e_write_prefs() {
  mkdir -p "$(dirname "$E2E_PREFS")"
  { printf '; FLTK preferences file format 1.0\n; vendor: qorvalex\n; application: picscr\n\n[.]\n\n'
    while [ $# -ge 2 ]; do printf '%s:%s\n' "$1" "$2"; shift 2; done
  } > "$E2E_PREFS"
}

# The value of a key of the program's preferences file (empty when absent).
# A long value goes on in "+" lines, which are joined to it.
e2e_pref() {
  [ -f "$E2E_PREFS" ] || return 0
  awk -v key="$1:" 'on && /^\+/ { v = v substr($0, 2); next } { on = 0 }
    !done && index($0, key) == 1 { v = substr($0, length(key) + 1); on = done = 1 }
    END { printf "%s", v }' "$E2E_PREFS"
}

# Starts the program (arguments are passed on); a watchdog kills it after
# E2E_RUN_LIMIT seconds so that a hung program fails instead of hanging.
# PRIV may hold a command prefix (setpriv ...) to run it as another user.
e2e_start() {
  ${PRIV:-} "$PICSCRIBER" "$@" >>"$E2E_DIR/prog.log" 2>&1 &
  E2E_PID=$!
  # The watchdog's sleep is ended with it (TERM), so nothing holds the
  # test's output open after the script.
  # A kill says so in the program's output, which a failure shows.
  ( s=; trap 'kill $s; exit 0' TERM
    sleep "$E2E_RUN_LIMIT" & s=$!; wait $s
    echo "e2e watchdog: the program ran for E2E_RUN_LIMIT ($E2E_RUN_LIMIT s); killed" \
      >>"$E2E_DIR/prog.log"
    kill -KILL "$E2E_PID" ) >/dev/null 2>&1 &
  E2E_WATCHDOG=$!
  E2E_WIN=
  e2e_log "started pid $E2E_PID"
}

# Waits for the end of the program and checks that it ended by itself with
# status 0 and without a sanitizer report.
e2e_wait_exit() {
  local limit rc end
  limit=$(e2e_limit "${1:-}")
  end=$((SECONDS + limit))
  while kill -0 "$E2E_PID" 2>/dev/null && [ $SECONDS -lt $end ]; do
    sleep 0.1
  done
  kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the program did not end within $limit s"
  wait "$E2E_PID"; rc=$?
  e2e_stop_watchdog
  E2E_PID= E2E_WIN=
  e2e_check_log
  [ "$rc" -eq 0 ] || e2e_fail "the program ended with status $rc"
}

# Fails when the program's output holds a sanitizer or toolkit failure.
e2e_check_log() {
  if grep -E -q 'ERROR: (AddressSanitizer|LeakSanitizer)|Sanitizer has encountered|runtime error:|Can.t open display' \
       "$E2E_DIR/prog.log" 2>/dev/null; then
    e2e_fail "the program reported a failure: $(grep -E -m1 'ERROR|runtime error|display' "$E2E_DIR/prog.log")"
  fi
}

# Fails when the program is no longer running (a crash).
e2e_alive() {
  kill -0 "$E2E_PID" 2>/dev/null && return 0
  wait "$E2E_PID"; local rc=$?
  E2E_PID=
  e2e_check_log
  e2e_fail "the program is gone (status $rc) ${1:-}"
}

# Prints the id of the first visible window whose name matches REGEX,
# waiting for it at most the step limit: e2e_find_window REGEX [LIMIT]
e2e_find_window() {
  local w end
  end=$((SECONDS + $(e2e_limit "${2:-}")))
  while :; do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}

# Waits for the main window and keeps its id in E2E_WIN.
e2e_main_window() {
  E2E_WIN=$(e2e_find_window '^Picscriber$') || { e2e_alive; e2e_fail "the main window never showed"; }
}

e2e_visible() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# Waits until a window is shown and holds the keyboard focus, asking for the
# focus again while it does not (a window that has just mapped may not take
# it yet); keys sent afterwards reach it. e2e_focus WIN [LIMIT] [WHAT]
e2e_focus() {
  local limit end
  limit=$(e2e_limit "${2:-}")
  end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if e2e_visible "$1"; then
      xdotool windowfocus "$1" 2>/dev/null
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    fi
    sleep 0.1
  done
  [ -z "$E2E_PID" ] || e2e_alive "while waiting for ${3:-window $1}"
  e2e_fail "${3:-window $1} did not take the keyboard focus within $limit s"
}

# Waits until a window is no longer shown: e2e_wait_gone WIN [LIMIT] [WHAT]
e2e_wait_gone() {
  local limit end
  limit=$(e2e_limit "${2:-}")
  end=$((SECONDS + limit))
  while e2e_visible "$1"; do
    [ $SECONDS -lt $end ] || e2e_fail "${3:-window $1} still shown after $limit s"
    sleep 0.1
  done
}

# Gives a window the keyboard focus and sends it keys: e2e_keys WIN KEY...
e2e_keys() {
  local w=$1; shift
  xdotool windowfocus --sync "$w" && xdotool key --delay 30 "$@"
}

# Types text into the focused field of a window: e2e_type WIN TEXT
e2e_type() {
  xdotool windowfocus --sync "$1" && xdotool type --delay 20 -- "$2"
}

# Clicks at a position of a window: e2e_click WIN X Y [BUTTON]
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

# Answers the toolkit's own file chooser whose title matches REGEX with PATH:
# e2e_choose REGEX PATH. The field keeps its leading "/", which cannot be typed.
e2e_choose() {
  local w
  w=$(e2e_find_window "$1") || { e2e_alive; e2e_fail "no chooser '$1'"; }
  e2e_focus "$w" "" "the chooser '$1'"
  xdotool key Home Right shift+End
  xdotool type --delay 20 -- "${2#/}"
  xdotool key Return
  e2e_wait_gone "$w" "" "the chooser '$1'"
}

# Cancels the chooser whose title matches REGEX with Escape.
e2e_cancel_chooser() {
  local w
  w=$(e2e_find_window "$1") || { e2e_alive; e2e_fail "no chooser '$1'"; }
  e2e_focus "$w" "" "the chooser '$1'"
  xdotool key Escape
  e2e_wait_gone "$w" "" "the chooser '$1'"
}

# Prints the id of the shown message box (class FLTK, empty name), looking
# for it for SECONDS (default the step limit). A short SECONDS makes it a
# look at what is shown now, for a box that must not come.
e2e_message_window() {
  local w end
  end=$(($(e2e_now_ms) + $(awk "BEGIN { print int(${1:-$E2E_STEP_LIMIT} * 1000) }")))
  while :; do
    for w in $(xdotool search --onlyvisible --class '^FLTK$' 2>/dev/null); do
      [ "$w" = "$E2E_WIN" ] && continue
      [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && { echo "$w"; return 0; }
    done
    [ "$(e2e_now_ms)" -lt $end ] || return 1
    sleep 0.1
  done
}

# Opens a menu of the menu bar by a click at X (the bar is 30 pixels high)
# and waits for its pop-up (an override-redirect window); keys then go to
# the menu, which holds the keyboard. e2e_open_menu X
e2e_open_menu() {
  local w end=$((SECONDS + E2E_STEP_LIMIT))
  e2e_click "$E2E_WIN" "$1" 15
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    sleep 0.1
  done
  e2e_fail "the menu at x=$1 did not open within $E2E_STEP_LIMIT s"
}

# Fails unless no message box is shown now.
e2e_no_message() {
  local w
  w=$(e2e_message_window 0.2) && e2e_fail "unexpected message box ${1:-}"
  return 0
}

# Waits for a message box, checks that it shows TEXT (compared with the
# toolkit's own box drawn with that text) and closes it with Return.
e2e_expect_message() {
  local text=$1 w ref n
  w=$(e2e_message_window) || { e2e_alive; e2e_fail "no message box for: $text"; }
  e2e_stable_shot "$w" "$E2E_DIR/message.png"
  "$E2E_RENDER" message "$text" >/dev/null 2>&1 &
  local rp=$!
  E2E_HELPERS+=("$rp")
  ref=
  local end=$((SECONDS + E2E_STEP_LIMIT))
  while [ $SECONDS -lt $end ]; do
    for ref in $(xdotool search --onlyvisible --pid "$rp" 2>/dev/null) \
               $(xdotool search --onlyvisible --class '^FLTK$' 2>/dev/null); do
      [ "$ref" != "$w" ] && [ -z "$(xdotool getwindowname "$ref" 2>/dev/null)" ] && break 2
      ref=
    done
    sleep 0.1
  done
  [ -n "$ref" ] || e2e_fail "the reference message box did not show"
  e2e_stable_shot "$ref" "$E2E_DIR/message-ref.png"
  kill "$rp" 2>/dev/null; wait "$rp" 2>/dev/null
  # Only the text is compared: the icon and the button are drawn with or
  # without keyboard focus.
  local size
  size=$(identify -format '%wx%h' "$E2E_DIR/message.png")
  [ "$size" = "$(identify -format '%wx%h' "$E2E_DIR/message-ref.png")" ] ||
    e2e_fail "the message box does not show \"$text\" (its size differs)"
  local tw=$((${size%x*} - 70)) th=$((${size#*x} - 45))
  convert "$E2E_DIR/message.png" -crop "${tw}x${th}+65+5" +repage "$E2E_DIR/message-text.png"
  convert "$E2E_DIR/message-ref.png" -crop "${tw}x${th}+65+5" +repage "$E2E_DIR/message-text-ref.png"
  n=$(e2e_diff_pixels "$E2E_DIR/message-text.png" "$E2E_DIR/message-text-ref.png")
  [ "$n" = 0 ] || e2e_fail "the message box does not show \"$text\" ($n pixels differ)"
  e2e_keys "$w" Return
  e2e_wait_gone "$w" "" "the message box"
}

# Closes whatever message box is shown (Return) and says whether one was.
e2e_close_message() {
  local w
  w=$(e2e_message_window "${1:-5}") || return 1
  e2e_keys "$w" Return
  e2e_wait_gone "$w" "" "the message box"
}

# Number of pixels in which two pictures differ (a size mismatch counts as
# every pixel): e2e_diff_pixels A B
e2e_diff_pixels() {
  local a b
  a=$(identify -format '%wx%h' "$1" 2>/dev/null) b=$(identify -format '%wx%h' "$2" 2>/dev/null)
  if [ -z "$a" ] || [ "$a" != "$b" ]; then echo 999999; return; fi
  compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//' | cut -d. -f1
}

# Screenshot of a part of the main window: e2e_shot FILE X Y W H
e2e_shot() {
  import -window "$E2E_WIN" "$E2E_DIR/window.png" 2>/dev/null || e2e_fail "no screenshot"
  convert "$E2E_DIR/window.png" -crop "$4x$5+$2+$3" +repage "$1"
}

# Checks read-only fields of the main window against the toolkit's drawing of
# the same fields with the expected texts:
# e2e_expect_fields X Y W H LABEL TEXT [X Y W H LABEL TEXT ...]
# A field's label is drawn to its left, so its box is checked from x = 60.
e2e_expect_fields() {
  local args=("$@") ref rp i bad
  "$E2E_RENDER" fields "$@" >/dev/null 2>&1 &
  rp=$!
  E2E_HELPERS+=("$rp")
  ref=$(e2e_find_window '^e2e reference$') || e2e_fail "the reference fields did not show"
  e2e_stable_shot "$ref" "$E2E_DIR/fields-ref.png"
  kill "$rp" 2>/dev/null; wait "$rp" 2>/dev/null
  # The program may still be drawing under load: look again until the step
  # limit before calling a difference a failure.
  local end=$((SECONDS + E2E_STEP_LIMIT))
  while [ $SECONDS -lt $end ]; do
    sleep 0.25
    import -window "$E2E_WIN" "$E2E_DIR/fields.png" 2>/dev/null || e2e_fail "no screenshot"
    bad=
    for ((i = 0; i < ${#args[@]}; i += 6)); do
      local x=${args[i]} y=${args[i+1]} w=${args[i+2]} h=${args[i+3]} label=${args[i+4]} text=${args[i+5]}
      if [ -n "$label" ]; then w=$((w + x - 60)); x=60; fi
      local n area="[${w}x${h}+$x+$y]"
      n=$(compare -metric AE "$E2E_DIR/fields.png$area" "$E2E_DIR/fields-ref.png$area" null: 2>&1 |
          sed 's/ .*//' | cut -d. -f1)
      [ "$n" = 0 ] || bad="$bad [field at $x,$y should read \"$label${label:+ }$text\": $n pixels differ]"
    done
    [ -z "$bad" ] && return 0
  done
  [ -z "$E2E_PID" ] || e2e_alive "while its fields were compared"
  e2e_fail "fields differ:$bad"
}

# Screenshot of a window once its drawing has settled: two equal pictures a
# quarter of a second apart, of more than one colour (a window not drawn yet
# is one colour). Fails when that does not come within the step limit.
# e2e_stable_shot WIN FILE [LIMIT]
e2e_stable_shot() {
  local limit end
  limit=$(e2e_limit "${3:-}")
  end=$((SECONDS + limit))
  import -window "$1" "$2" 2>/dev/null || e2e_fail "no screenshot of window $1"
  while [ $SECONDS -lt $end ]; do
    sleep 0.25
    import -window "$1" "$2.next.png" 2>/dev/null || e2e_fail "no screenshot of window $1"
    if [ "$(e2e_diff_pixels "$2" "$2.next.png")" = 0 ] &&
       [ "$(identify -format '%k' "$2")" -gt 1 ]; then
      rm -f "$2.next.png"
      return 0
    fi
    mv "$2.next.png" "$2"
  done
  [ -z "$E2E_PID" ] || e2e_alive "while window $1 was drawn"
  e2e_fail "window $1 did not settle within $limit s"
}

# The four fact fields of the main window (file, date, exposure, size/model).
e2e_expect_facts() {  # e2e_expect_facts REL DATE EXPOSURE INFO
  e2e_expect_fields 210 285 385 20 "" "$1" 210 305 150 20 "" "$2" \
                    360 305 235 20 "" "$3" 210 325 385 20 "" "$4"
}
e2e_expect_root() {   # e2e_expect_root COUNT ROOT
  e2e_expect_fields 210 375 385 25 "$1 files found in" "$2"
}

# Runs an SQL query on the program's database and prints the rows. It
# locks the file like any reader: the program waits only 0.2 s for a lock,
# so a write of the program that meets a longer read fails with its error
# message. Use it while the program is idle or gone; e2e_peek while it may
# write.
e2e_sql() {
  sqlite3 -batch -noheader -cmd '.timeout 2000' "$E2E_DB" "$1"
}

# The same query without taking any lock (the file read as it lies), for
# polling while the program writes; may fail or see a write half done.
e2e_peek() {
  sqlite3 -batch -noheader "file:$E2E_DB?immutable=1" "$1"
}

# Waits until a query, peeked, prints EXPECTED: e2e_wait_sql QUERY EXPECTED [LIMIT]
e2e_wait_sql() {
  local out limit end
  limit=$(e2e_limit "${3:-}")
  end=$((SECONDS + limit))
  while :; do
    out=$(e2e_peek "$1" 2>/dev/null) && [ "$out" = "$2" ] && return 0
    [ $SECONDS -lt $end ] || break
    sleep 0.1
  done
  e2e_fail "query '$1' gave '$out', expected '$2' (waited $limit s)"
}

# The text of an input of the main window, read through the clipboard:
# click into it, append a mark of its own (so that an empty text copies
# something too, and the copy is told from an older one), select all, copy,
# take the mark away again; then wait for the copy. Leaves the focus in the
# input. e2e_input_text X Y (the caption input is at 300 362, the other at
# 535 362)
e2e_input_text() {
  local out mark="#$(date +%N)" end=$((SECONDS + E2E_STEP_LIMIT))
  e2e_click "$E2E_WIN" "$1" "$2"
  e2e_keys "$E2E_WIN" End
  xdotool type -- "$mark"
  xdotool key ctrl+a ctrl+c End
  xdotool key --repeat ${#mark} BackSpace
  while [ $SECONDS -lt $end ]; do
    out=$("$E2E_XTOOL" clipboard 2>/dev/null) && [ "${out%"$mark"}" != "$out" ] &&
      { printf '%s' "${out%"$mark"}"; return 0; }
    sleep 0.1
  done
  [ -z "$E2E_PID" ] || e2e_alive "while reading an input"
  e2e_fail "the text of the input at $1,$2 never reached the clipboard"
}
e2e_caption_text() { e2e_input_text 300 362; }
e2e_catrate_text() { e2e_input_text 535 362; }

# Quits with Escape from the main window and waits for a clean end.
e2e_quit_escape() {
  e2e_keys "$E2E_WIN" Escape
  e2e_wait_exit
}

# The tree most scenarios caption: real camera pictures in byte order with
# a capital first, a clip with its thumbnail, digit runs, a subdirectory, a
# folder without pictures and files that are not listed. E2E_LIST holds the
# relative paths in the order the list must show them; E2E_FACTS the date,
# exposure and size/model line of each, in the same order.
e2e_mixed_tree() {
  e2e_camera digicam__Canon__Powershot_SX150IS__IMG_1038.JPG Alpha.jpg
  e2e_camera ianare__exif-org__kodak-dc210.jpg b_street.JPG
  printf 'RIFF\0\0\0\0AVI LIST' > "$E2E_TREE/clip.avi"
  e2e_camera digicam__HP__C200__DSC00001.JPG clip.thm
  e2e_camera digicam__Sony__FD71__Untitled__MVC-002S.JPG img10.jpg
  e2e_camera digicam__Olympus__D-450__Untitled__DCIM__100OLYMP__P3110001.JPG img9.jpg
  e2e_camera mei__Casio_EX-S1.jpg sub/x.jpg
  e2e_camera mei__Casio_EX-S1.jpg photo.jpeg
  mkdir -p "$E2E_TREE/empty"
  echo "not a picture" > "$E2E_TREE/notes.txt"
  E2E_LIST=(/Alpha.jpg /b_street.JPG /clip.avi /img10.jpg /img9.jpg /sub/x.jpg)
  E2E_FACTS=(
    "2021:11:16 09:16:55|f/3.4, 1/50 s|640 x 480, Canon PowerShot SX150 IS"
    "2000:10:26 16:46:51|f/4.0, 1/30 s|640 x 480, DC210 Zoom (V05.00)"
    "2020:09:02 11:33:39|f/2.8, 1/74 s|576 x 436, PhotoSmart C200"
    "(no EXIF info)||"
    "2021:03:11 19:33:26|f/2.8, 1/15 s|640 x 480, C920Z,D450Z"
    "2002:07:13 00:07:18|f/2.5, 1/30 s|640 x 480, EX-S1")
}

# Checks the fact fields against entry I of E2E_LIST / E2E_FACTS.
e2e_expect_entry() {
  local date exposure info
  IFS='|' read -r date exposure info <<<"${E2E_FACTS[$1]}"
  e2e_expect_facts "${E2E_LIST[$1]}" "$date" "$exposure" "$info"
}

# Number of colours in an area of the main window: a shown photograph has
# hundreds, an empty picture area one or two. e2e_colours X Y W H
e2e_colours() {
  e2e_shot "$E2E_DIR/area.png" "$@"
  identify -format '%k' "$E2E_DIR/area.png"
}
E2E_PICTURE_AREA="212 37 364 229"   # the picture widget's view, inside its box

# The title of the program's folder chooser.
E2E_ROOT_CHOOSER='^All images found in directory and subdirectories will be loaded\.$'

# Starts the program on the mixed tree as a previous run left it (root
# chosen, no picture recorded) and waits for the main window.
e2e_start_on_tree() {
  [ -f "$E2E_PREFS" ] || e2e_write_prefs lastdir "$E2E_TREE"
  e2e_start
  e2e_main_window
}

# Writes one caption like a user: caption, Tab, category/rating, Enter, then
# waits until the row is in the database. An empty text is typed as
# BackSpace over the selected text. The caption input must have the focus.
# e2e_write REL CAPTION CATRATE
e2e_write() {
  if [ -n "$2" ]; then e2e_type "$E2E_WIN" "$2"; else e2e_keys "$E2E_WIN" BackSpace; fi
  e2e_keys "$E2E_WIN" Tab
  if [ -n "$3" ]; then e2e_type "$E2E_WIN" "$3"; else e2e_keys "$E2E_WIN" BackSpace; fi
  e2e_keys "$E2E_WIN" Return
  local q=${1//\'/\'\'}
  e2e_wait_sql "SELECT count(*) FROM captions WHERE file = '$q'" 1
}

# Captions of the pass over the mixed tree, one per entry of E2E_LIST: quotes,
# SQL text, outer spaces, LIKE wildcards and an empty category/rating must
# all arrive byte for byte. (Letters beyond ASCII come through the text
# caption file instead: xdotool types them by remapping a key on the fly,
# which the toolkit can miss under load.)
E2E_CAPTIONS=("Morning at the lake" "It's \"quoted\"; DROP TABLE captions;--"
  "clip thumbnail" "  spaced  out  " "Cafe at noon, 50% off_" "last one")
E2E_CATRATES=("3" "A+" "" "x y" "5" "9")

# One pass over the whole list from its first entry, checking each entry's
# facts before writing it, then the closing message.
e2e_caption_pass() {
  local i
  e2e_click "$E2E_WIN" 300 362
  e2e_keys "$E2E_WIN" ctrl+a BackSpace
  for i in "${!E2E_LIST[@]}"; do
    e2e_expect_entry "$i"
    e2e_write "${E2E_LIST[$i]}" "${E2E_CAPTIONS[$i]}" "${E2E_CATRATES[$i]}"
    [ "$i" -lt $((${#E2E_LIST[@]} - 1)) ] && e2e_no_message "after writing ${E2E_LIST[$i]}"
  done
  e2e_expect_message $'All done.\n(Now go do something else.)'
}

# The rows the pass must leave, in writing order: dir|file|caption|catrate.
e2e_expected_rows() {
  local i
  for i in "${!E2E_LIST[@]}"; do
    printf '%s|%s|%s|%s\n' "$E2E_TREE" "${E2E_LIST[$i]}" "${E2E_CAPTIONS[$i]}" "${E2E_CATRATES[$i]}"
  done
}

# Presses Enter in the caption input entry after entry until the closing
# message shows, checking after each that the row arrived and the program
# lives; at most MAX entries. Leaves the number walked in E2E_WALKED.
e2e_walk_with_enter() {
  local max=$1 i w
  E2E_WALKED=0
  e2e_click "$E2E_WIN" 300 362
  xdotool windowfocus --sync "$E2E_WIN"
  for ((i = 1; i <= max; i++)); do
    xdotool key Return
    e2e_alive "after Enter number $i"
    e2e_wait_sql "SELECT count(*) FROM captions" "$i"
    E2E_WALKED=$i
    if w=$(e2e_message_window 0.1); then
      e2e_expect_message $'All done.\n(Now go do something else.)'
      return 0
    fi
  done
  e2e_fail "no closing message after $max entries"
}

# Picks an item of the "Tools" menu by its place: 1 export, 2 text captions.
e2e_tools_item() {
  e2e_open_menu 70
  local keys=() i
  for ((i = 0; i < $1; i++)); do keys+=(Down); done
  xdotool key --delay 50 "${keys[@]}" Return
}

# Clicks a widget of a dialog by its place in the dialog: e2e_dialog_click WIN X Y
e2e_dialog_click() {
  e2e_click "$1" "$2" "$3"
  sleep 0.1
}

# Clicks row N (from 0) of the picture list, which highlights that entry.
e2e_click_row() {
  e2e_click "$E2E_WIN" 60 $((45 + 18 * $1))
}
