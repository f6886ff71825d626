#!/bin/bash
# The program under a file-size limit (as ulimit -f sets it): a caption write
# that would grow the database past the limit, and an export that reaches
# the limit part-way, each fail with a message instead of ending the
# program; the typed caption stays in its input, no stored caption is lost
# and the database stays sound. The export file keeps exactly its old
# bytes, with no cut line, and a retry without the limit appends whole
# lines after them.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_camera ianare__exif-org__kodak-dc210.jpg a.jpg
e2e_camera ianare__exif-org__kodak-dc210.jpg b.jpg
e2e_write_prefs lastdir "$E2E_TREE"
mkdir -p "$(dirname "$E2E_DB")"
# Rows of other folders, so the file is several pages larger than the
# journal of a one-row write.
e2e_sql "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file));
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
  INSERT INTO captions SELECT '/elsewhere', '/p' || i || '.jpg', printf('%.1000c', 'c'), '' FROM n;" ||
  e2e_fail "cannot make the database"
limit=$(stat -c %s "$E2E_DB")
before=$(e2e_sql "SELECT file, length(caption) FROM captions ORDER BY file")
out=$E2E_DIR/full.txt
# Old lines up to 100 bytes under the limit: the export's first lines fit,
# the rest do not.
{ head -c $((limit - 101)) /dev/zero | tr '\0' x; echo; } > "$out"
cp "$out" "$E2E_DIR/old.txt"

PRIV="prlimit --fsize=$limit:" e2e_start
e2e_main_window
e2e_click "$E2E_WIN" 300 362
# A caption of 5,000 characters, too long for the rows' pages: typed once in
# part, then copied and pasted.
e2e_keys "$E2E_WIN" ctrl+a BackSpace
e2e_type "$E2E_WIN" "$(printf '%.100s' "$(printf 'caption%.0s' $(seq 1 20))")"
xdotool key ctrl+a ctrl+c End
xdotool key --delay 10 --repeat 49 ctrl+v
e2e_keys "$E2E_WIN" Return
e2e_expect_message "Database error: (disk I/O error)!"
e2e_alive "after the write past the limit"
text=$(e2e_caption_text)
[ ${#text} -eq 5000 ] || e2e_fail "the caption input holds ${#text} characters, not the 5000 typed"
[ "$(e2e_sql "SELECT file, length(caption) FROM captions ORDER BY file")" = "$before" ] ||
  e2e_fail "the stored captions changed"

e2e_tools_item 1
dialog=$(e2e_find_window '^Export captions$' 10) || e2e_fail "the Export captions dialog did not open"
e2e_dialog_click "$dialog" 20 42                # all captions
e2e_dialog_click "$dialog" 47 142               # "Export @->"
e2e_choose '^Export caption file$' "$out"
e2e_expect_message "Export failed: cannot write $out (File too large).
The file is as it was before the export."
e2e_alive "after the export past the limit"
cmp -s "$out" "$E2E_DIR/old.txt" || e2e_fail "the export file is not as it was ($(stat -c %s "$out") bytes)"

e2e_quit_escape
[ "$(e2e_sql "PRAGMA integrity_check")" = ok ] || e2e_fail "integrity check: $(e2e_sql "PRAGMA integrity_check")"
[ "$(e2e_sql "SELECT file, length(caption) FROM captions ORDER BY file")" = "$before" ] ||
  e2e_fail "the stored captions changed"

# The retry, with room again: every caption follows the old bytes on a line
# of its own.
e2e_start
e2e_main_window
e2e_tools_item 1
dialog=$(e2e_find_window '^Export captions$' 10) || e2e_fail "the Export captions dialog did not open"
e2e_dialog_click "$dialog" 47 142               # "Export @->"; all captions, as stored
e2e_choose '^Export caption file$' "$out"
e2e_expect_message "Export might have succeeded."
e2e_quit_escape
expected=$(cat "$E2E_DIR/old.txt"; e2e_sql "SELECT dir || file || ' ' || caption FROM captions ORDER BY dir, file")
[ "$(cat "$out")" = "$expected" ] || e2e_fail "the retry did not append whole lines after the old bytes"
echo PASS
