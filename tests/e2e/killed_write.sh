#!/bin/bash
# A burst of captions typed with Enter, and the program killed with SIGKILL
# in the middle of it: the database stays sound, every row in it holds
# complete texts, every row seen before the kill is still there, and the
# program starts again on it.
. "$(dirname "$0")/lib.sh"
e2e_setup
count=60
for i in $(seq -w 1 $count); do
  e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg "p$i.jpg"
done
e2e_start_on_tree
e2e_click "$E2E_WIN" 300 362
xdotool windowfocus --sync "$E2E_WIN"
for i in $(seq 1 $count); do
  xdotool type --delay 4 "caption number $i, written in one long burst of typing"
  xdotool key Tab
  xdotool type --delay 4 "r$i"
  xdotool key Return
done &
typist=$!
E2E_HELPERS+=("$typist")

# Kill once a good part of the burst is stored, but before its end. The
# burst is followed without locking the database; the one locked read right
# before the kill may make the write in flight fail, and the kill follows
# at once anyway. The typing of the burst is bounded by the step limit.
end=$((SECONDS + E2E_STEP_LIMIT))
while [ $SECONDS -lt $end ]; do
  n=$(e2e_peek "SELECT count(*) FROM captions" 2>/dev/null)
  [ "${n:-0}" -ge 15 ] && break
  sleep 0.05
done
[ "${n:-0}" -ge 15 ] || e2e_fail "the burst did not reach the database"
seen=$(e2e_sql "SELECT file, caption, catrate FROM captions ORDER BY file")
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null
E2E_PID=
kill -TERM "$typist" 2>/dev/null; wait "$typist" 2>/dev/null   # ends after its current key
e2e_stop_watchdog

[ "$(e2e_sql "PRAGMA integrity_check")" = ok ] || e2e_fail "integrity check: $(e2e_sql "PRAGMA integrity_check")"
rows=$(e2e_sql "SELECT file, caption, catrate FROM captions ORDER BY file")
total=$(wc -l <<<"$rows")
[ "$total" -lt $count ] || e2e_fail "the kill came after the whole burst; nothing was tested"
while IFS='|' read -r file caption catrate; do
  k=${file#/p}; k=$((10#${k%.jpg}))
  [ "$caption|$catrate" = "caption number $k, written in one long burst of typing|r$k" ] ||
    e2e_fail "incomplete row for $file: '$caption|$catrate'"
done <<<"$rows"
while read -r row; do
  grep -qxF -- "$row" <<<"$rows" || e2e_fail "a row seen before the kill is gone: $row"
done <<<"$seen"
e2e_log "$(wc -l <<<"$seen") rows seen before the kill, $total after it"

e2e_start
e2e_main_window
e2e_alive "when started on the database left by the kill"
e2e_quit_escape
echo PASS
