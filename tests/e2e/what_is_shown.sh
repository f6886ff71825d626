#!/bin/bash
# What the main window shows belongs to what is chosen and highlighted:
# with no folder chosen the caption input shows nothing of the caption file;
# the file count shows no digits of the count before, after a new root and
# after a reload of a folder that is gone; a paste too long for the caption
# input is cut with a message, and what is stored is what the input shows.
. "$(dirname "$0")/lib.sh"
e2e_setup
for i in $(seq -w 1 40); do
  e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg "p$i.jpg"
done
one=$E2E_DIR/one
# A folder without pictures in each: the toolkit's chooser completes a typed
# folder that holds no folder with its only entry, "../".
mkdir -p "$one/none" "$E2E_TREE/none"
cp "$E2E_TREE/p01.jpg" "$one/only.jpg"
printf '/nowhere/first.jpg|First line of the caption file\n' > "$E2E_DIR/captions.txt"
e2e_write_prefs captfile_r "$E2E_DIR/captions.txt"

# First start, chooser cancelled: no folder, and nothing looked up.
e2e_start
e2e_main_window
e2e_cancel_chooser "$E2E_ROOT_CHOOSER"
got=$(e2e_caption_text)
[ "$got" = "" ] || e2e_fail "with no folder chosen the caption input shows '$got'"

# Opens the folder chooser from the list and answers it with FOLDER. The
# mouse is moved off the main window first: the toolkit's chooser opens
# under it, and where it covered the count, its closing would redraw it.
choose_root() {
  e2e_click_row 0
  xdotool mousemove 1000 800
  e2e_keys "$E2E_WIN" ctrl+d
  e2e_choose "$E2E_ROOT_CHOOSER" "$1/"
}

# A root of 40 files, then one of 1: "1", not "41".
choose_root "$E2E_TREE"
e2e_expect_root 40 "$E2E_TREE"

# A caption pasted longer than the input holds: 100 characters doubled by
# copy and paste up to 25,600, then once more to 51,200.
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" ctrl+a BackSpace
xdotool type --delay 2 -- "$(printf '0123456789%.0s' $(seq 1 10))"
for i in $(seq 1 8); do
  xdotool key ctrl+a ctrl+c End ctrl+v
done
e2e_no_message "after pastes that fit"
xdotool key ctrl+a ctrl+c End ctrl+v
e2e_expect_message "This input holds at most 32767 characters: the rest of the text was left out."
e2e_keys "$E2E_WIN" Return
e2e_wait_sql "SELECT length(caption) FROM captions WHERE file = '/p01.jpg'" 32767
e2e_no_message "after the write"

choose_root "$one"
e2e_expect_root 1 "$one"

# Back to the 40, then that folder gone and Reload: "0", not "40".
choose_root "$E2E_TREE"
e2e_expect_root 40 "$E2E_TREE"
mv "$E2E_TREE" "$E2E_DIR/moved"
e2e_click "$E2E_WIN" 30 387
e2e_expect_root 0 "$E2E_TREE"

e2e_quit_escape
echo PASS
