#!/bin/bash
# Entries clicked in the toolkit's own chooser whose paths are longer than
# the chooser holds whole: the chooser once cut them to 2,051 bytes, so an
# export went into a new file with the cut name and a root became the
# sibling folder of the cut name. Here a click on such an entry is refused
# with a message and the chooser stays open; in the export chooser the
# same path typed is then used whole, and in the folder chooser the root
# stays as it was.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_camera ianare__exif-org__kodak-dc210.jpg a.jpg
# A folder of 1,990 bytes made of 255-byte names, and in it a file and a
# folder whose paths have 2,141 bytes; beside them a folder with the name
# the chooser cut the long folder's path to.
name=$(printf 'n%.0s' $(seq 1 255))
long=$E2E_DIR/f
while [ ${#long} -lt $((1990 - 256)) ]; do long=$long/$name; done
long=$long/$(printf 'm%.0s' $(seq 1 $((1990 - ${#long} - 1))))
[ ${#long} -eq 1990 ] || e2e_fail "the long folder has ${#long} bytes"
file=$long/$(printf 'x%.0s' $(seq 1 146)).txt
folder=$long/$(printf 'd%.0s' $(seq 1 150))
cut=${folder:0:2051}
[ ${#file} -eq 2141 ] && [ ${#folder} -eq 2141 ] || e2e_fail "the clicked paths do not have 2,141 bytes"
mkdir -p "$folder" "$cut" || e2e_fail "cannot make the long folders"
: > "$file"
e2e_camera ianare__exif-org__kodak-dc210.jpg "../$(realpath --relative-to="$E2E_TREE" "$cut")/sibling.jpg"
e2e_write_prefs lastdir "$E2E_TREE"
mkdir -p "$(dirname "$E2E_DB")"
e2e_sql "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file));
  INSERT INTO captions VALUES ('$E2E_TREE', '/a.jpg', 'alpha cap', '');" || e2e_fail "cannot make the database"
before=$(ls "$long")

# The choosers open on the program's working folder: the long one.
cd "$long" || e2e_fail "cannot enter the long folder"
e2e_start
cd "$E2E_DIR" || exit 1
e2e_main_window
# The long file's path on the clipboard, through the caption input (which
# is emptied again; nothing is written).
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" ctrl+a BackSpace
xdotool type --delay 2 -- "$file"
xdotool key ctrl+a ctrl+c
e2e_keys "$E2E_WIN" ctrl+a BackSpace

# The chooser's list: "../", then the folders (the cut name first), then
# the file, 19 pixels a row.
row_y() { echo $((56 + 19 * $1)); }
too_long='That path is too long to be picked by a click (2141 bytes; at most 2045).
Type it into the "Filename" field instead.'

e2e_tools_item 1
dialog=$(e2e_find_window '^Export captions$' 10) || e2e_fail "the Export captions dialog did not open"
e2e_dialog_click "$dialog" 47 142               # "Export @->"
w=$(e2e_find_window '^Export caption file$') || e2e_fail "no export chooser"
e2e_focus "$w" "" "the export chooser"
xdotool mousemove --window "$w" 100 "$(row_y 3)" click --repeat 2 --delay 80 1
e2e_expect_message "$too_long"
e2e_visible "$w" || e2e_fail "the export chooser closed after the refused click"
# Pasted into the name field, the same path is used whole.
e2e_click "$w" 300 321
e2e_keys "$w" ctrl+a ctrl+v
e2e_alive "after the long path was pasted"
e2e_keys "$w" Return
e2e_wait_gone "$w" "" "the export chooser"
e2e_expect_message "Export might have succeeded."
[ "$(cat "$file")" = "/a.jpg alpha cap" ] || e2e_fail "the clicked file did not get the export"
[ "$(ls "$long")" = "$before" ] || e2e_fail "another file was written beside the long one"

# In the folder chooser a click on the long folder is refused too; OK then
# takes the folder the chooser shows, never the sibling of the cut name.
e2e_keys "$E2E_WIN" ctrl+d
w=$(e2e_find_window "$E2E_ROOT_CHOOSER") || e2e_fail "no folder chooser"
e2e_focus "$w" "" "the folder chooser"
e2e_click "$w" 100 "$(row_y 2)"
e2e_expect_message "$too_long"
e2e_keys "$w" Return
e2e_wait_gone "$w" "" "the folder chooser"
e2e_alive "after the folder was chosen"
e2e_no_message "after the folder was chosen"
e2e_quit_escape
[ "$(e2e_pref lastdir)" = "$long" ] || e2e_fail "the root is not the chooser's folder ($(e2e_pref lastdir | wc -c) bytes stored)"
echo PASS
