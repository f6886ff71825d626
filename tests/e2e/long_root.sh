#!/bin/bash
# A root directory longer than 255 bytes is remembered like any other: a
# caption written under it, Escape, and the next start lists the same root,
# highlights the same picture and shows its caption.
. "$(dirname "$0")/lib.sh"
e2e_setup
root=$E2E_TREE
while [ ${#root} -lt 300 ]; do root=$root/$(printf 'folder%.0s' $(seq 1 8)); done
e2e_camera digicam__Canon__Powershot_SX150IS__IMG_1038.JPG "${root#"$E2E_TREE"/}/a.jpg"
e2e_camera ianare__exif-org__kodak-dc210.jpg "${root#"$E2E_TREE"/}/b.jpg"
e2e_log "root of ${#root} bytes"
# A value of a key of the preferences file, which the toolkit wraps onto
# continuation lines beginning with "+" when it is long.
pref() {
  [ -f "$E2E_PREFS" ] || return 0
  awk -v key="$1:" 'index($0, key) == 1 { v = substr($0, length(key) + 1); on = 1; next }
                    on && /^\+/ { v = v substr($0, 2); next }
                    { on = 0 }
                    END { printf "%s", v }' "$E2E_PREFS"
}
facts_a=("2021:11:16 09:16:55" "f/3.4, 1/50 s" "640 x 480, Canon PowerShot SX150 IS")

e2e_write_prefs lastdir "$root"
e2e_start
e2e_main_window
e2e_expect_facts /a.jpg "${facts_a[@]}"
e2e_click "$E2E_WIN" 300 362
e2e_keys "$E2E_WIN" ctrl+a
e2e_write /a.jpg "long way down" 7
# The write moved on to b.jpg; go back to a.jpg before quitting.
e2e_click_row 0
e2e_expect_facts /a.jpg "${facts_a[@]}"
e2e_quit_escape
[ "$(pref lastdir)" = "$root" ] || e2e_fail "stored lastdir '$(pref lastdir)'"
[ "$(pref lastpic)" = "$root/a.jpg" ] || e2e_fail "stored lastpic '$(pref lastpic)'"
[ "$(e2e_sql "SELECT dir || '|' || file || '|' || caption || '|' || catrate FROM captions")" = \
  "$root|/a.jpg|long way down|7" ] || e2e_fail "rows: $(e2e_sql 'SELECT * FROM captions')"

e2e_start
e2e_main_window
e2e_expect_facts /a.jpg "${facts_a[@]}"
caption=$(e2e_caption_text) catrate=$(e2e_catrate_text)
[ "$caption|$catrate" = "long way down|7" ] || e2e_fail "after the restart a.jpg shows '$caption|$catrate'"
e2e_quit_escape
[ "$(pref lastdir)" = "$root" ] || e2e_fail "the second run stored lastdir '$(pref lastdir)'"
echo PASS
