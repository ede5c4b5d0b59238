#!/usr/bin/env bash
# The window fits the screen: on screens of 1366 x 768 and 1920 x 1080, each under a window
# manager (evilwm, whose frame is a border of a pixel), it opens at the largest 4:3 size that
# leaves room for its frame, and the whole picture is on the screen as the headless run draws
# it. F11 makes it cover the screen with the picture at 4:3 between black bars, and F11 again
# brings the window back; the program never sees the key (the notice that any key ends stays).
#
#   bash tests/window_fit.sh <galeplot binary> <source dir>
source "$(dirname "$0")/support/xvfb_window.bash" "$@"
if [[ -z $XVFB_SERVER ]]; then
  if ! command -v evilwm >/dev/null 2>&1; then
    echo "FAIL: the window manager evilwm is needed (scripts/install-deps.sh installs it)"
    exit 1
  fi
  for screen in 1366x768 1920x1080; do
    under_xvfb "-screen 0 ${screen}x24" || exit 1
  done
  echo "PASS"
  exit 0
fi

screen=${XVFB_SERVER#-screen 0 }
screen=${screen%x24}
screen_w=${screen%x*} screen_h=${screen#*x}
# "fixed" is a font every X server has; evilwm looks for "variable" by default, which needs
# more font packages.
evilwm -fn fixed >wm.log 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; cleanup' EXIT
# The manager is at work once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "the window manager did not start: $(cat wm.log)"

headless_picture D menu
headless_picture D2 notice # a storm command without a storm: any key ends the notice

start_window
xdotool key D
read -r width height x y < <(client_area "$window_id")
echo "screen ${screen_w}x${screen_h}: window ${width}x${height} at $x,$y"
((width * 3 == height * 4)) || fail "the window is ${width}x${height}, not 4:3"
# On the screen whole, and the largest size that leaves room for the frame's border of a pixel
# on each side, to a step of 4 x 3. (evilwm puts the window itself where it asks to be, the frame
# around it, so the frame's own pixel may lie past the edge.)
((x >= 0 && y >= 0 && x + width <= screen_w && y + height <= screen_h)) ||
  fail "the window does not fit the screen"
((width + 2 + 4 > screen_w || height + 2 + 3 > screen_h)) ||
  fail "the window is smaller than the screen allows"
shot_region="${width}x${height}+$x+$y"
shot_until_match windowed menu-masked.png || fail "the screen does not show the whole menu ($same pixels differ)"

# The picture in full screen: the largest 4:3 area, in the middle, black bars beside it.
steps=$((screen_w / 4 < screen_h / 3 ? screen_w / 4 : screen_h / 3))
full_w=$((4 * steps)) full_h=$((3 * steps))
full_x=$(((screen_w - full_w) / 2)) full_y=$(((screen_h - full_h) / 2))
xdotool key 2
sleep 0.5
for round in 1 2; do
  xdotool key F11
  sleep 1.5
  read -r w h fx fy < <(client_area "$window_id")
  ((w == screen_w && h == screen_h && fx == 0 && fy == 0)) ||
    fail "F11 made the window ${w}x${h} at $fx,$fy, not the whole screen"
  shot_region="${full_w}x${full_h}+$full_x+$full_y"
  shot_until_match "full$round" notice-masked.png ||
    fail "in full screen the notice is not the headless one ($same pixels differ)"
  if ((full_x > 0)); then
    convert "full$round-root.png" -crop "${full_x}x${screen_h}+0+0" +repage bar.png
    bar=$(compare -metric AE bar.png -size "${full_x}x${screen_h}" xc:black null: 2>&1 | cut -d' ' -f1)
    [[ $bar == 0 ]] || fail "the bar beside the picture is not black ($bar pixels)"
  fi

  xdotool key F11
  sleep 1.5
  read -r w h wx wy < <(client_area "$window_id")
  ((w == width && h == height && wx == x && wy == y)) ||
    fail "F11 again made the window ${w}x${h} at $wx,$wy, not ${width}x${height} at $x,$y"
  shot_region="${width}x${height}+$x+$y"
  shot_until_match "back$round" notice-masked.png ||
    fail "back from full screen the notice is not the headless one ($same pixels differ)"
done
echo "F11 twice in and out: the picture whole, the notice still up"
xdotool key E # ends the notice; the menu takes the E and ends the program
ends_within 5 || fail "the program did not end on E"
