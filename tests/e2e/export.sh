#!/bin/bash
# "Tools/Export captions..." through the real dialog and save chooser: the
# four shapes (current folder or all, with or without headers and
# category/rating), appending to an existing file, the closing message, a
# named pipe refused without freezing the window, the program's and the
# toolkit's own files refused as targets, and the options
# remembered for the next dialog and the next start.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
e2e_start_on_tree
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" ctrl+a BackSpace
e2e_write /Alpha.jpg "Morning at the lake" 3
e2e_write /b_street.JPG "Old street" ""      # empty category/rating
e2e_write /clip.avi "" "x"                    # empty caption
e2e_quit_escape
# Captions of two other folders, as other runs would have stored them; "D"
# sorts before "d" and both before "/tmp".
e2e_sql "INSERT INTO captions (dir, file, caption, catrate) VALUES
  ('/data/Archive', '/b.jpg', 'archived b', '7'),
  ('/data/Archive', '/a.jpg', 'archived a', ''),
  ('/Data/upper', '/z.jpg', 'upper z', 'u');" || e2e_fail "cannot add rows"

# e2e_export FILE CLICKS...: opens the dialog, clicks the named options
# (each click toggles a check box or picks a radio button), exports to FILE
# and checks the closing message.
e2e_export() {
  local file=$1 dialog opt; shift
  e2e_tools_item 1
  dialog=$(e2e_find_window '^Export captions$') || e2e_fail "the Export captions dialog did not open"
  for opt in "$@"; do
    case $opt in
      current) e2e_dialog_click "$dialog" 20 17 ;;
      all)     e2e_dialog_click "$dialog" 20 42 ;;
      headers) e2e_dialog_click "$dialog" 20 72 ;;
      catrate) e2e_dialog_click "$dialog" 20 102 ;;
    esac
  done
  e2e_dialog_click "$dialog" 47 142                # "Export @->"
  e2e_choose '^Export caption file$' "$file"
  e2e_expect_message "Export might have succeeded."
  e2e_visible "$dialog" && e2e_fail "the dialog stayed open after the export"
  return 0
}

# e2e_expect_file FILE EXPECTED: byte for byte.
e2e_expect_file() {
  printf '%s' "$2" > "$E2E_DIR/expected"
  cmp -s "$1" "$E2E_DIR/expected" || e2e_fail "$(basename "$1") differs:
$(diff <(cat -A "$E2E_DIR/expected") <(cat -A "$1" 2>&1))"
}

T=$E2E_TREE
e2e_start
e2e_main_window
out=$E2E_DIR/out
mkdir -p "$out"
printf 'kept line\n' > "$out/current.txt"
e2e_export "$out/current.txt"                           # current, no headers, no category
e2e_export "$out/current-full.txt" headers catrate      # current, headers, category
e2e_export "$out/all-full.txt" all headers              # all, no headers, category
e2e_export "$out/all-headers.txt" headers catrate       # all, headers, no category
e2e_export "$out/current.txt" current                   # appended: current, headers

# A named pipe chosen as the export file is refused at once, saying what it
# is, and the window goes on working: an open that waited for the pipe's
# reader would freeze it for good.
mkfifo "$out/pipe.txt" || e2e_fail "cannot make the pipe"
e2e_tools_item 1
dialog=$(e2e_find_window '^Export captions$') || e2e_fail "the Export captions dialog did not open"
e2e_dialog_click "$dialog" 47 142                  # "Export @->"
e2e_choose '^Export caption file$' "$out/pipe.txt"
e2e_expect_message "Export failed: $out/pipe.txt is a named pipe, not a regular file. Nothing was written."
e2e_visible "$dialog" && e2e_fail "the dialog stayed open after the refused export"

# The database's side files (before they exist) and the toolkit's settings
# files (one through a link) are refused as targets too, and keep their
# bytes or stay unmade.
options=$HOME/.fltk/fltk.org/fltk.prefs
cp "$options" "$E2E_DIR/options.copy"
ln -s "$options" "$out/options link.txt"
for target in "$E2E_DB-journal|the caption database's journal" \
              "$E2E_DB-wal|the caption database's write-ahead log" \
              "$out/options link.txt|the toolkit's settings file" \
              "$HOME/.fltk/fltk.org/filechooser.prefs|the file chooser's settings file"; do
  e2e_tools_item 1
  dialog=$(e2e_find_window '^Export captions$') || e2e_fail "the Export captions dialog did not open"
  e2e_dialog_click "$dialog" 47 142                # "Export @->"
  e2e_choose '^Export caption file$' "${target%%|*}"
  e2e_expect_message "Export failed: ${target%%|*} is ${target#*|}. Nothing was written."
done
[ -e "$E2E_DB-journal" ] || [ -e "$E2E_DB-wal" ] && e2e_fail "a side file of the database was made"
cmp -s "$options" "$E2E_DIR/options.copy" || e2e_fail "the toolkit's settings file changed"
grep -q '^/' "$HOME/.fltk/fltk.org/filechooser.prefs" && e2e_fail "caption lines reached the chooser's settings"

# Options changed and then cancelled with Escape are not stored.
e2e_tools_item 1
dialog=$(e2e_find_window '^Export captions$') || e2e_fail "the Export captions dialog did not open"
e2e_dialog_click "$dialog" 20 42
e2e_dialog_click "$dialog" 20 102
e2e_keys "$dialog" Escape
e2e_wait_gone "$dialog" "" "the cancelled Export captions dialog"
e2e_no_message "after a cancelled export"
e2e_quit_escape

e2e_expect_file "$out/current.txt" "kept line
/Alpha.jpg Morning at the lake
/b_street.JPG Old street
/clip.avi 
$T:
/Alpha.jpg Morning at the lake
/b_street.JPG Old street
/clip.avi 
"
e2e_expect_file "$out/current-full.txt" "$T:
/Alpha.jpg 3 Morning at the lake
/b_street.JPG  Old street
/clip.avi x 
"
e2e_expect_file "$out/all-full.txt" "/Data/upper/z.jpg u upper z
/data/Archive/a.jpg  archived a
/data/Archive/b.jpg 7 archived b
$T/Alpha.jpg 3 Morning at the lake
$T/b_street.JPG  Old street
$T/clip.avi x 
"
e2e_expect_file "$out/all-headers.txt" "/Data/upper:
/z.jpg upper z

/data/Archive:
/a.jpg archived a
/b.jpg archived b

$T:
/Alpha.jpg Morning at the lake
/b_street.JPG Old street
/clip.avi 
"
# The last export's options reached the preferences file at quit.
prefs=$(grep '^exp/' "$E2E_PREFS" | sort | tr '\n' ' ')
[ "$prefs" = "exp/stampdir:1 " ] || e2e_fail "stored export options: '$prefs'"
echo PASS
