#!/bin/bash
# The three settings files the toolkit reads for the program, each with a
# line the toolkit's reader crashes on or a pipe it waits on: the program's
# own and the toolkit's options at the start, the file chooser's own when
# Export first makes a chooser. Each is moved aside with a message and the
# run goes on. And a quit that cannot write (a file-size limit of 0) leaves
# the program's file with the bytes it had.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
OPTIONS=$HOME/.fltk/fltk.org/fltk.prefs
CHOOSER=$HOME/.fltk/fltk.org/filechooser.prefs
HEADER='; FLTK preferences file format 1.0\n; vendor: qorvalex\n; application: picscr\n\n[.]\n\n'

# moved_aside PATH WHAT LAST: the message of one file moved aside.
moved_aside() {
  printf 'The settings file\n%s\nwas %s and has been moved to\n%s.damaged\n%s' "$1" "$2" "$1" "$3"
}

# The program's file: an entry commented out by hand above its continuation
# lines (the reader adds them to a null value), and a group name longer than
# the reader's 128-byte name buffer.
long_value=$(printf '%0100d' 0)
for body in "#lastdir:$E2E_TREE/${long_value:0:40}\n+${long_value}\n+more\n" \
            "[./$(printf '%0131d' 0)]\nk:v\n"; do
  mkdir -p "$(dirname "$E2E_PREFS")"
  printf "$HEADER$body" > "$E2E_PREFS"
  cp "$E2E_PREFS" "$E2E_DIR/damaged"
  e2e_start
  e2e_main_window
  e2e_expect_message "$(moved_aside "$E2E_PREFS" damaged "Picscriber starts with default settings.")"
  e2e_choose "$E2E_ROOT_CHOOSER" "$E2E_TREE/"
  e2e_expect_root 6 "$E2E_TREE"
  e2e_quit_escape
  cmp -s "$E2E_PREFS.damaged" "$E2E_DIR/damaged" || e2e_fail "the damaged file's bytes were not kept"
  rm -f "$E2E_PREFS.damaged"
done

# The toolkit's options: the same note above a continuation line, which the
# toolkit reads at the first key press.
cp "$OPTIONS" "$E2E_DIR/options"
printf '#VisibleFocus:0\n+0\n' >> "$OPTIONS"
e2e_start
e2e_main_window
e2e_expect_message "$(moved_aside "$OPTIONS" damaged "Picscriber starts with default settings.")"
e2e_keys "$E2E_WIN" Down Down
e2e_alive "after key presses"
e2e_quit_escape
cp "$E2E_DIR/options" "$OPTIONS"   # the toolkit's own chooser again

# The chooser's file, damaged while the program runs (no chooser made yet):
# a lone "[" above an entry, then a named pipe. Export's chooser says so
# and opens.
for what in damaged "a named pipe"; do
  rm -f "$CHOOSER" "$CHOOSER.damaged"
  e2e_start
  e2e_main_window
  if [ "$what" = damaged ]; then printf '; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: filechooser\n[\npreview:1\n' > "$CHOOSER"; else mkfifo "$CHOOSER"; fi
  e2e_tools_item 1
  dialog=$(e2e_find_window '^Export captions$') || e2e_fail "the Export captions dialog did not open"
  e2e_dialog_click "$dialog" 47 142                # "Export @->"
  e2e_expect_message "$(moved_aside "$CHOOSER" "$what" "The file chooser starts afresh.")"
  e2e_cancel_chooser '^Export caption file$'
  e2e_alive "after the chooser"
  e2e_visible "$dialog" && { e2e_keys "$dialog" Escape; e2e_wait_gone "$dialog" "" "the dialog"; }
  e2e_quit_escape
done

# A quit that cannot write: the program's file keeps its bytes (the runs
# above made the database, so this one writes nothing there).
e2e_write_prefs lastdir "$E2E_TREE" lastpic "$E2E_TREE/Alpha.jpg"
cp "$E2E_PREFS" "$E2E_DIR/before"
PRIV="prlimit --fsize=0:" e2e_start
e2e_main_window
e2e_click_row 1
e2e_expect_facts /b_street.JPG "${E2E_FACTS[1]%%|*}" "$(cut -d'|' -f2 <<<"${E2E_FACTS[1]}")" \
  "${E2E_FACTS[1]##*|}"
e2e_quit_escape
cmp -s "$E2E_PREFS" "$E2E_DIR/before" || e2e_fail "the settings file changed: $(cat -A "$E2E_PREFS")"
[ -e "$E2E_PREFS.kept" ] && e2e_fail "the kept copy was left behind"
echo PASS
