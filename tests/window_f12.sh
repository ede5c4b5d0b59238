#!/usr/bin/env bash
# F12 in the real window under Xvfb saves the screen as GALE0001.PNG, GALE0002.PNG, ... in the
# working directory, the same picture the headless run of the same keys shows, and says so in
# the title for 3 seconds; the program never sees the key: the menu after F12 is the menu before.
#
#   bash tests/window_f12.sh <galeplot binary> <source dir>
source "$(dirname "$0")/support/xvfb_window.bash" "$@"
[[ -n $XVFB_SERVER ]] || { under_xvfb "-screen 0 1280x1024x24"; exit; }

headless_picture D menu
start_window
xdotool key D
sleep 1
xdotool key F12
sleep 1
[[ $(title) == "GALEPLOT - saved GALE0001.PNG" ]] || fail "the title after F12 is $(title)"
xdotool key F12
sleep 1
[[ $(title) == "GALEPLOT - saved GALE0002.PNG" ]] || fail "the title after F12 again is $(title)"
sleep 2.5
[[ $(title) == "GALEPLOT" ]] || fail "3 seconds after F12 the title is still $(title)"
[[ -f GALE0001.PNG && -f GALE0002.PNG ]] || fail "F12 twice did not save GALE0001.PNG and GALE0002.PNG"
for shot in GALE0001 GALE0002; do
  mask "$shot.PNG" "$shot-masked.png"
  differing=$(compare -metric AE "$shot-masked.png" menu-masked.png null: 2>&1 | cut -d' ' -f1)
  [[ "$differing" == 0 ]] || fail "$shot.PNG differs from the headless menu in $differing pixels"
done
echo "PASS"
