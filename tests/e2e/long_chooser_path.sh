#!/bin/bash
# Paths longer than the toolkit's own chooser can complete, typed and
# pasted into it: the folder chooser (Ctrl+D) takes a folder of 2,100+
# bytes, the export chooser (Ctrl+E) a file of 2,060 bytes (which the
# chooser once cut to 2,047, writing another file) and one of 2,100+; each
# is used whole, and the program neither crashes nor hangs. An answer of
# exactly 2,047 or 2,051 bytes, which may have been cut, is refused.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
# Folders of 255-byte names, the longest a name can be.
name=$(printf 'n%.0s' $(seq 1 255))
deep=$E2E_DIR/deep
while [ ${#deep} -lt 2100 ]; do deep=$deep/$name; done
mkdir -p "$deep" || e2e_fail "cannot make the deep folders"
cp "$PICSCRIBER_SAMPLES/cameras/ianare__exif-org__kodak-dc210.jpg" "$deep/a.jpg"
# The ancestor folder and a file name that make a path of 2,060 bytes.
mid=${deep%/*}; mid=${mid%/*}
file_2060=$mid/$(printf 'x%.0s' $(seq 1 $((2060 - ${#mid} - 1 - 4)))).txt
[ ${#file_2060} -eq 2060 ] || e2e_fail "the 2,060-byte path has ${#file_2060} bytes"
# Ones of 2,047 and 2,051 bytes fill the toolkit's path buffers: they may
# be longer paths cut short, and are refused.
file_2047=${file_2060:0:2043}.txt
file_2051=${file_2060:0:2047}.txt
e2e_log "folder of ${#deep} bytes, export path of ${#file_2060} bytes"

# Answers the toolkit's chooser whose title matches REGEX with PATH, typed
# quickly (e2e_choose types slowly, which takes long for these paths) or
# pasted from the clipboard: e2e_long_choose REGEX PATH type|paste
e2e_long_choose() {
  local w
  w=$(e2e_find_window "$1" 15) || { e2e_alive; e2e_fail "no chooser '$1'"; }
  e2e_focus "$w" 10 "the chooser '$1'"
  xdotool key Home Right shift+End
  if [ "$3" = paste ]; then xdotool key ctrl+v; else xdotool type --delay 2 -- "${2#/}"; fi
  e2e_alive "while a path of ${#2} bytes was entered"
  xdotool key Return
  e2e_wait_gone "$w" 20 "the chooser '$1'"
}

# Puts TEXT on the clipboard through the caption input, which is emptied
# again afterwards (nothing is written). What the paste brings is checked
# by its result.
e2e_clipboard_from_caption() {
  e2e_click "$E2E_WIN" 300 362
  e2e_keys "$E2E_WIN" ctrl+a BackSpace
  xdotool type --delay 2 -- "$1"
  xdotool key ctrl+a ctrl+c
  e2e_keys "$E2E_WIN" ctrl+a BackSpace
}

e2e_start_on_tree
e2e_keys "$E2E_WIN" ctrl+d
e2e_long_choose "$E2E_ROOT_CHOOSER" "$deep/" type
e2e_alive "after the long folder was chosen"
e2e_no_message "after the long folder was chosen"
e2e_quit_escape
lastdir=$(e2e_pref lastdir)
[ "$lastdir" = "$deep" ] || e2e_fail "the root is not the whole folder (${#lastdir} bytes stored)"

# The picture under the long root gets a caption, exported twice.
e2e_start
e2e_main_window
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" ctrl+a BackSpace
e2e_write /a.jpg "deep down" ""
e2e_expect_message "All done.
(Now go do something else.)"
e2e_clipboard_from_caption "${file_2060#/}"
for how in paste type; do
  target=$file_2060
  [ $how = type ] && target=$deep/out.txt
  e2e_tools_item 1
  dialog=$(e2e_find_window '^Export captions$' 10) || e2e_fail "the Export captions dialog did not open"
  e2e_dialog_click "$dialog" 47 142               # "Export @->"
  e2e_long_choose '^Export caption file$' "$target" $how
  e2e_expect_message "Export might have succeeded."
  [ "$(cat "$target" 2>/dev/null)" = "/a.jpg deep down" ] ||
    e2e_fail "the export of ${#target} bytes did not reach its own file"
done
for cut in "$file_2047" "$file_2051"; do
  e2e_tools_item 1
  dialog=$(e2e_find_window '^Export captions$' 10) || e2e_fail "the Export captions dialog did not open"
  e2e_dialog_click "$dialog" 47 142
  e2e_long_choose '^Export caption file$' "$cut" type
  e2e_expect_message "That path may have been cut short by the chooser (${#cut} bytes).
Nothing was done."
done
[ "$(ls "$mid")" = "$(printf '%s\n%s' "$name" "$(basename "$file_2060")")" ] ||
  e2e_fail "another file was written beside the 2,060-byte one: $(ls "$mid" | cut -c1-20)"
# The same path pasted into the folder chooser: no crash, and a file is
# no folder.
e2e_clipboard_from_caption "${deep#/}/"
e2e_keys "$E2E_WIN" ctrl+d
e2e_long_choose "$E2E_ROOT_CHOOSER" "$deep/" paste
e2e_alive "after the long folder was pasted"
e2e_quit_escape
echo PASS
