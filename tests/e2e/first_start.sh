#!/bin/bash
# First start on an empty HOME: the folder chooser opens over the shown main
# window; the chosen tree is counted and its first picture shown with its
# facts. A second first start whose chooser is cancelled keeps the window
# open with an empty list.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree

e2e_start
e2e_main_window
chooser=$(e2e_find_window "$E2E_ROOT_CHOOSER") || e2e_fail "the folder chooser did not open at the first start"
e2e_visible "$E2E_WIN" || e2e_fail "the main window is not shown under the chooser"
e2e_choose "$E2E_ROOT_CHOOSER" "$E2E_TREE/"

e2e_expect_root 6 "$E2E_TREE"
e2e_expect_entry 0
colours=$(e2e_colours $E2E_PICTURE_AREA)
[ "$colours" -gt 200 ] || e2e_fail "the first picture is not shown ($colours colours in the picture area)"
[ -f "$E2E_DB" ] || e2e_fail "no database at $E2E_DB"
[ "$(e2e_sql "SELECT count(*) FROM captions")" = 0 ] || e2e_fail "the new database is not empty"
e2e_no_message "after the first picture"
e2e_quit_escape
[ "$(e2e_pref lastdir)" = "$E2E_TREE" ] || e2e_fail "lastdir is '$(e2e_pref lastdir)'"

# Cancelled chooser on another empty HOME: nothing listed, nothing written.
rm -rf "$HOME/.fltk/qorvalex"
e2e_start
e2e_main_window
e2e_cancel_chooser "$E2E_ROOT_CHOOSER"
e2e_alive "after the cancelled chooser"
e2e_visible "$E2E_WIN" || e2e_fail "the main window closed with the chooser"
colours=$(e2e_colours $E2E_PICTURE_AREA)
[ "$colours" -le 4 ] || e2e_fail "a picture is shown without a root folder"
e2e_click "$E2E_WIN" 300 362
e2e_type "$E2E_WIN" "nothing to write"
e2e_keys "$E2E_WIN" Return
# The program takes the keys in order: once the text is read back, the
# Enter before it has been handled.
[ "$(e2e_caption_text)" = "nothing to write" ] || e2e_fail "Enter with an empty list changed the caption"
e2e_no_message "after Enter with an empty list"
[ "$(e2e_sql "SELECT count(*) FROM captions")" = 0 ] || e2e_fail "Enter with an empty list wrote a row"
e2e_quit_escape
echo PASS
