#!/bin/bash
# Zoom keys and panning on the shown picture: each "=", the drag and "-"
# change what the picture area shows; the next highlighted picture is shown
# fitted again, exactly as when it was first shown.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
e2e_start_on_tree
shot() {      # the picture area once its drawing has settled
  local a=($E2E_PICTURE_AREA)
  e2e_stable_shot "$E2E_WIN" "$E2E_DIR/window.png"
  convert "$E2E_DIR/window.png" -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage "$E2E_DIR/$1.png"
}
# differs NEW OLD [SECONDS]: waits for the area to differ from OLD, at most
# SECONDS (default the step limit).
differs() {
  local end=$((SECONDS + ${3:-$E2E_STEP_LIMIT}))
  while :; do
    shot "$1"
    [ "$(e2e_diff_pixels "$E2E_DIR/$1.png" "$E2E_DIR/$2.png")" -gt 100 ] && return 0
    [ $SECONDS -lt $end ] || return 1
  done
}
changed() {   # changed NEW OLD WHAT: fails unless the area comes to differ from OLD
  differs "$1" "$2" || e2e_fail "$3 did not change the picture area"
}

# The fact fields show the entry once the window has drawn it, picture
# included (the window is drawn as a whole).
e2e_click_row 1
e2e_expect_entry 1
shot b-fitted
e2e_click_row 0
e2e_expect_entry 0
changed a-fitted b-fitted "highlighting the first picture"

prev=a-fitted
for n in 1 2 3; do
  e2e_keys "$E2E_WIN" equal
  changed a-zoom$n "$prev" "\"=\" number $n"
  prev=a-zoom$n
done
[ "$(e2e_caption_text)" = "" ] || e2e_fail "the zoom keys reached the caption input"

# Drag the picture up and to the left from the middle of the view. On a
# loaded machine the server may pass the press and the moves on before the
# pointer has entered the window; the drag is then tried again. A drag that
# was taken shows within seconds on a quiet machine; the last try waits the
# whole step limit.
for try in 1 2 3; do
  xdotool mousemove --window "$E2E_WIN" 390 150 sleep 0.2 mousedown 1
  xdotool mousemove --window "$E2E_WIN" 370 140
  xdotool mousemove --window "$E2E_WIN" 330 110 mouseup 1
  limit=10
  [ $try = 3 ] && limit=$E2E_STEP_LIMIT
  differs a-panned a-zoom3 $limit && break
  [ $try = 3 ] && e2e_fail "the drag did not change the picture area"
done

e2e_click_row 0               # the list takes the keys again
e2e_keys "$E2E_WIN" minus
changed a-out a-panned "\"-\""

e2e_click_row 1
e2e_expect_entry 1
shot b-again
n=$(e2e_diff_pixels "$E2E_DIR/b-fitted.png" "$E2E_DIR/b-again.png")
[ "$n" = 0 ] || e2e_fail "the next picture is not shown fitted after zooming ($n pixels differ)"
e2e_alive "after zooming and panning"
e2e_quit_escape
echo PASS
