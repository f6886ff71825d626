#!/bin/bash
# One pass over a whole tree at keyboard speed: caption, Tab, category/rating,
# Enter for every file; the closing message after the last; one row per file
# in the database with the exact texts, the root as dir and the relative path
# as file.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
e2e_start_on_tree

# The README's screenshot: the first picture with its facts and a caption
# being typed.
if [ -n "${E2E_DOCS:-}" ]; then
  e2e_click "$E2E_WIN" 300 362
  e2e_type "$E2E_WIN" "${E2E_CAPTIONS[0]}"
  e2e_keys "$E2E_WIN" Tab
  e2e_type "$E2E_WIN" "${E2E_CATRATES[0]}"
  mkdir -p "$E2E_DOCS"
  e2e_stable_shot "$E2E_WIN" "$E2E_DOCS/screenshot.png"
fi
e2e_caption_pass
rows=$(e2e_sql "SELECT dir, file, caption, catrate FROM captions ORDER BY rowid")
[ "$rows" = "$(e2e_expected_rows)" ] || e2e_fail "database rows differ:
$rows
expected:
$(e2e_expected_rows)"
[ "$(e2e_sql "SELECT count(*) FROM captions WHERE typeof(dir) || typeof(file) || typeof(caption) || typeof(catrate) <> 'texttexttexttext'")" = 0 ] ||
  e2e_fail "a value is not stored as text"

# Writing the last picture again replaces its row: still one row per file.
# The written texts stay in the inputs after the closing message.
[ "$(e2e_caption_text)" = "last one" ] || e2e_fail "the caption input lost the written text"
e2e_keys "$E2E_WIN" ctrl+a
e2e_write /sub/x.jpg "the very last" "9"
e2e_expect_message $'All done.\n(Now go do something else.)'
[ "$(e2e_sql "SELECT count(*) || '|' || count(DISTINCT file) FROM captions")" = "6|6" ] ||
  e2e_fail "rewriting the last picture added a row"
[ "$(e2e_sql "SELECT caption FROM captions WHERE file = '/sub/x.jpg'")" = "the very last" ] ||
  e2e_fail "rewriting the last picture did not replace its caption"
e2e_quit_escape
echo PASS
