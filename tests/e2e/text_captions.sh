#!/bin/bash
# Captions from a text file for an uncaptioned tree, set up through the real
# "Text file captions" dialog and its file chooser: each picture shows the
# file's caption and category/rating, nothing is stored until Enter, and
# Enter stores what is shown.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
# Letter case and slash direction of the path do not matter; a carriage
# return before the line feed is dropped; only the first matching line
# counts; a path not at the very start of the line does not match; bytes
# beyond ASCII pass through unchanged.
captions=$E2E_DIR/captions.txt
printf '%s\n' '/ALPHA.JPG 4 Lake at dawn' '\b_street.JPG B+ Straße, Café\with backslash' \
  '  /img10.jpg 1 leading spaces do not match' '/Alpha.jpg 1 second line for a picture' \
  '/img9.jpg  Empty token caption' > "$captions"
printf '/clip.avi 2 Clip from the text file\r\n' >> "$captions"

e2e_start_on_tree
e2e_tools_item 2
dialog=$(e2e_find_window '^Text file captions$') || e2e_fail "the Text file captions dialog did not open"
e2e_dialog_click "$dialog" 235 97                 # "..."
e2e_choose '^Select a caption file to read$' "$captions"
e2e_dialog_click "$dialog" 15 122                 # "File includes category/rating"
e2e_keys "$dialog" Return                         # "Save"
e2e_wait_gone "$dialog" "" "the Text file captions dialog"

[ "$(e2e_pref captfile_r)" = "$captions" ] || e2e_fail "Save stored captfile_r '$(e2e_pref captfile_r)'"
[ "$(e2e_pref lookcatrate)" = 1 ] || e2e_fail "Save stored lookcatrate '$(e2e_pref lookcatrate)'"
[ "$(e2e_caption_text)|$(e2e_catrate_text)" = "Lake at dawn|4" ] ||
  e2e_fail "the first picture does not show its caption from the file"
[ "$(e2e_sql "SELECT count(*) FROM captions")" = 0 ] || e2e_fail "a caption from the file was stored before Enter"

# Enter through the list: a picture without a line keeps the texts just
# written, like any picture without a caption of its own.
e2e_click "$E2E_WIN" 300 362
e2e_walk_with_enter 10
rows=$(e2e_sql "SELECT file, caption, catrate FROM captions ORDER BY rowid")
expected='/Alpha.jpg|Lake at dawn|4
/b_street.JPG|Straße, Café\with backslash|B+
/clip.avi|Clip from the text file|2
/img10.jpg|Clip from the text file|2
/img9.jpg|Empty token caption|
/sub/x.jpg|Empty token caption|'
[ "$rows" = "$expected" ] || e2e_fail "stored rows differ:
$rows
expected:
$expected"
e2e_quit_escape
echo PASS
