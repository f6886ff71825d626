#!/bin/bash
# Another program, the sqlite3 shell, holds the caption database locked
# while the user moves to a picture that has a stored caption: the program
# says it could not read the caption and shows empty inputs, with nothing of
# the picture before behind the message either; when the lock ended before
# the message was closed, the stored caption shows after it. Enter after the
# lock has ended shows the stored caption instead of storing the empty texts
# over it. A caption typed while the lock holds is stored once it has ended.
. "$(dirname "$0")/lib.sh"
e2e_setup
for f in a b c; do
  e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg "$f.jpg"
done
mkdir -p "$(dirname "$E2E_DB")"
sqlite3 "$E2E_DB" "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file));
  INSERT INTO captions VALUES ('$E2E_TREE', '/b.jpg', 'stored B', 'sb');
  INSERT INTO captions VALUES ('$E2E_TREE', '/c.jpg', 'stored C', 'sc');" ||
  e2e_fail "cannot make the database"

# The other program: an sqlite3 shell reading statements from a fifo, its
# answers in a log. other_say SQL: runs SQL and waits until the shell has
# answered the marker that follows it.
mkfifo "$E2E_DIR/other.in"
sqlite3 -batch "$E2E_DB" <"$E2E_DIR/other.in" >"$E2E_DIR/other.log" 2>&1 &
E2E_HELPERS+=("$!")
exec 7>"$E2E_DIR/other.in"
marks=0
other_say() {
  marks=$((marks + 1))
  printf '%s\nSELECT %s;\n' "$1" "'mark $marks'" >&7
  local end=$((SECONDS + E2E_STEP_LIMIT))
  until grep -qx "mark $marks" "$E2E_DIR/other.log" || [ $SECONDS -ge $end ]; do
    sleep 0.1
  done
  grep -qx "mark $marks" "$E2E_DIR/other.log" || e2e_fail "the sqlite3 shell did not run: $1"
  grep -q 'Error' "$E2E_DIR/other.log" && e2e_fail "the sqlite3 shell: $(cat "$E2E_DIR/other.log")"
  return 0
}
stored() { e2e_sql "SELECT file, caption, catrate FROM captions ORDER BY file"; }
locked_message="Couldn't read caption (database is locked)!"

e2e_start_on_tree
e2e_expect_fields 210 285 385 20 "" /a.jpg

# Behind the message box the inputs show nothing of the picture before; a
# lock that ended while the box showed gives the stored caption after it.
inputs="210 350 345 25"  # the caption and category/rating inputs
e2e_shot "$E2E_DIR/inputs-empty.png" $inputs  # /a.jpg has no caption
e2e_click_row 2
[ "$(e2e_caption_text)" = "stored C" ] || e2e_fail "/c.jpg does not show its stored caption"
other_say "BEGIN EXCLUSIVE;"
e2e_click_row 1
box=$(e2e_message_window) || { e2e_alive; e2e_fail "no message box for the locked lookup"; }
e2e_stable_shot "$E2E_WIN" "$E2E_DIR/behind.png"
convert "$E2E_DIR/behind.png" -crop "345x25+210+350" +repage "$E2E_DIR/inputs-behind.png"
n=$(e2e_diff_pixels "$E2E_DIR/inputs-behind.png" "$E2E_DIR/inputs-empty.png")
[ "$n" = 0 ] || e2e_fail "behind the message box the inputs are not empty ($n pixels differ)"
other_say "COMMIT;"
e2e_expect_message "$locked_message"
got=$(e2e_caption_text)
[ "$got" = "stored B" ] || e2e_fail "after the lock ended under the box the caption input shows '$got'"
e2e_click_row 0
e2e_expect_fields 210 285 385 20 "" /a.jpg

# Nothing typed: the stored caption survives the Enter.
other_say "BEGIN EXCLUSIVE;"
e2e_click_row 1
e2e_expect_message "$locked_message"
e2e_expect_fields 210 285 385 20 "" /b.jpg
other_say "COMMIT;"
[ "$(e2e_caption_text)" = "" ] || e2e_fail "caption input not empty after the failed lookup"
[ "$(e2e_catrate_text)" = "" ] || e2e_fail "category/rating input not empty after the failed lookup"
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" Return
got=$(e2e_caption_text)
[ "$got" = "stored B" ] || e2e_fail "after Enter the caption input shows '$got', not the stored caption"
e2e_no_message "after Enter on the unread caption"
e2e_expect_fields 210 285 385 20 "" /b.jpg
[ "$(stored)" = $'/b.jpg|stored B|sb\n/c.jpg|stored C|sc' ] || e2e_fail "rows changed: $(stored)"

# Typed under the lock: stored once the lock has ended.
other_say "BEGIN EXCLUSIVE;"
e2e_click_row 2
e2e_expect_message "$locked_message"
e2e_expect_fields 210 285 385 20 "" /c.jpg
e2e_click "$E2E_WIN" 300 362
e2e_type "$E2E_WIN" "typed C"
other_say "COMMIT;"
e2e_keys "$E2E_WIN" Return
e2e_expect_message $'All done.\n(Now go do something else.)'
[ "$(stored)" = $'/b.jpg|stored B|sb\n/c.jpg|typed C|' ] || e2e_fail "rows after the typed caption: $(stored)"

exec 7>&-
e2e_quit_escape
echo PASS
