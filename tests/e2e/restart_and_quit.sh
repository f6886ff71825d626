#!/bin/bash
# Quitting remembers the root and the picture: after Escape, after the close
# box and after "File/Exit" the next start highlights the same picture again
# and shows its caption from the database; unwritten text is not kept.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
e2e_start_on_tree
e2e_caption_pass
e2e_quit_escape
[ "$(e2e_pref lastdir)" = "$E2E_TREE" ] || e2e_fail "Escape stored lastdir '$(e2e_pref lastdir)'"
lastpic=$(e2e_pref lastpic)
case $lastpic in
  */photos/sub/x.jpg) ;;
  *) e2e_fail "Escape stored lastpic '$lastpic' for the last picture" ;;
esac

# e2e_expect_restored I: entry I is shown with its caption from the database.
e2e_expect_restored() {
  e2e_expect_entry "$1"
  local caption catrate
  caption=$(e2e_caption_text) catrate=$(e2e_catrate_text)
  [ "$caption|$catrate" = "${E2E_CAPTIONS[$1]}|${E2E_CATRATES[$1]}" ] ||
    e2e_fail "restored ${E2E_LIST[$1]} shows '$caption|$catrate'"
}

e2e_start
e2e_main_window
e2e_expect_restored 5

# Unwritten text, then the close box (the window manager's delete request).
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" ctrl+a
e2e_type "$E2E_WIN" "never written"
"$E2E_XTOOL" close "$E2E_WIN" || e2e_fail "cannot close the window"
e2e_wait_exit
[ "$(e2e_pref lastpic)" = "$lastpic" ] || e2e_fail "the close box stored lastpic '$(e2e_pref lastpic)'"
[ "$(e2e_pref lastdir)" = "$E2E_TREE" ] || e2e_fail "the close box stored lastdir '$(e2e_pref lastdir)'"
[ "$(e2e_sql "SELECT count(*) FROM captions WHERE caption = 'never written'")" = 0 ] ||
  e2e_fail "unwritten text reached the database"

# A picture in the middle of the list, recorded as a previous run would.
mid=${lastpic%/sub/x.jpg}/b_street.JPG
sed -i "s|^lastpic:.*|lastpic:$mid|" "$E2E_PREFS"
e2e_start
e2e_main_window
e2e_expect_restored 1

# "File/Exit" from the menu bar.
e2e_open_menu 20
xdotool key --delay 50 Down Down Return
e2e_wait_exit
[ "$(e2e_pref lastpic)" = "$mid" ] || e2e_fail "File/Exit stored lastpic '$(e2e_pref lastpic)'"
[ "$(e2e_pref lastdir)" = "$E2E_TREE" ] || e2e_fail "File/Exit stored lastdir '$(e2e_pref lastdir)'"

e2e_start
e2e_main_window
e2e_expect_restored 1
e2e_quit_escape
echo PASS
