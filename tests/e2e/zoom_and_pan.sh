#!/bin/bash
# Zoom keys and panning on the shown picture: each "=", the drag and "-"
# change what the picture area shows; the next highlighted picture is shown
# fitted again, exactly as when it was first shown.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_mixed_tree
e2e_start_on_tree
shot() { e2e_shot "$E2E_DIR/$1.png" $E2E_PICTURE_AREA; }
differs() {   # differs A B WHAT
  [ "$(e2e_diff_pixels "$E2E_DIR/$1.png" "$E2E_DIR/$2.png")" -gt 100 ] ||
    e2e_fail "$3 did not change the picture area"
}

e2e_click_row 1
sleep 0.3
shot b-fitted
e2e_click_row 0
sleep 0.3
shot a-fitted
differs a-fitted b-fitted "highlighting the first picture"

prev=a-fitted
for n in 1 2 3; do
  e2e_keys "$E2E_WIN" equal
  sleep 0.3
  shot a-zoom$n
  differs "$prev" a-zoom$n "\"=\" number $n"
  prev=a-zoom$n
done
[ "$(e2e_caption_text)" = "" ] || e2e_fail "the zoom keys reached the caption input"

# Drag the picture up and to the left from the middle of the view.
xdotool mousemove --window "$E2E_WIN" 390 150 mousedown 1
xdotool mousemove --window "$E2E_WIN" 370 140
xdotool mousemove --window "$E2E_WIN" 330 110 mouseup 1
sleep 0.3
shot a-panned
differs a-zoom3 a-panned "the drag"

e2e_click_row 0               # the list takes the keys again
e2e_keys "$E2E_WIN" minus
sleep 0.3
shot a-out
differs a-panned a-out "\"-\""

e2e_click_row 1
sleep 0.3
shot b-again
n=$(e2e_diff_pixels "$E2E_DIR/b-fitted.png" "$E2E_DIR/b-again.png")
[ "$n" = 0 ] || e2e_fail "the next picture is not shown fitted after zooming ($n pixels differ)"
e2e_expect_entry 1
e2e_alive "after zooming and panning"
e2e_quit_escape
echo PASS
