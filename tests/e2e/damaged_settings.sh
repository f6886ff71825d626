#!/bin/bash
# A damaged preferences file (its fourth line a lone "[", as a cut write or
# a hand edit leaves it) and a named pipe in its place: each start shows the
# window, says once that the file was moved aside, and goes on as a first
# start; the bytes are kept beside it, and the next start reads the fresh
# file without a word.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
moved=$E2E_PREFS.damaged
said="The settings file
$E2E_PREFS
was damaged and has been moved to
$moved
Picscriber starts with default settings."

mkdir -p "$(dirname "$E2E_PREFS")"
printf '; FLTK preferences file format 1.0\n; vendor: qorvalex\n[.]\n[\nlastdir:%s\n' "$E2E_TREE" > "$E2E_PREFS"
cp "$E2E_PREFS" "$E2E_DIR/damaged"
e2e_start
e2e_main_window
e2e_expect_message "$said"
e2e_choose "$E2E_ROOT_CHOOSER" "$E2E_TREE/"
e2e_expect_root 6 "$E2E_TREE"
e2e_no_message "after the folder was chosen"
e2e_quit_escape
cmp -s "$moved" "$E2E_DIR/damaged" || e2e_fail "the damaged file's bytes were not kept"
[ "$(e2e_pref lastdir)" = "$E2E_TREE" ] || e2e_fail "lastdir is '$(e2e_pref lastdir)'"

e2e_start
e2e_main_window
e2e_expect_root 6 "$E2E_TREE"
e2e_no_message "at the start on the fresh file"
e2e_quit_escape

# A named pipe nobody writes to: the start neither waits on it nor opens it.
rm -f "$E2E_PREFS" "$moved"
mkfifo "$E2E_PREFS"
e2e_start
e2e_main_window
e2e_expect_message "${said/was damaged/was a named pipe}"
e2e_cancel_chooser "$E2E_ROOT_CHOOSER"
e2e_alive "after the cancelled chooser"
e2e_quit_escape
[ -p "$moved" ] || e2e_fail "the pipe was not moved aside as it stands"
[ -f "$E2E_PREFS" ] || e2e_fail "no fresh preferences file after the quit"
echo PASS
