#!/usr/bin/env bash
# F12 in the real window under Xvfb saves the screen as GALE0001.PNG, GALE0002.PNG, ... in the
# working directory, the same picture the headless run of the same keys shows, and the program
# never sees the key: the menu after F12 is the menu before it.
#
#   bash tests/window_f12.sh <galeplot binary> <source dir>
set -u

window_test_seconds=120
skip_without="xvfb-run xdotool compare convert"
source "$(dirname "$0")/lib/under_xvfb.sh"

cp -r "$source_dir/data/." "$work/"
cd "$work" || exit 1

printf 'D' >keys.txt
timeout 60 "$binary" --headless --keys keys.txt --clock "$clock" --trace trace.txt \
  --last-screen menu.png || fail "the headless run failed"

export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
"$binary" --clock "$clock" >window.log 2>&1 &
window_pid=$!
window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALEPLOT$' | head -n 1)
[[ -n "$window_id" ]] || fail "no window appeared"
xdotool windowfocus --sync "$window_id" 2>/dev/null || xdotool windowfocus "$window_id"
sleep 2
xdotool key D
sleep 1
xdotool key F12
sleep 1
xdotool key F12
sleep 1.5
[[ -f GALE0001.PNG && -f GALE0002.PNG ]] || fail "F12 twice did not save GALE0001.PNG and GALE0002.PNG"
mask() { convert "$1" -fill black -draw "rectangle $time_mask" "$2"; }
mask menu.png menu-masked.png
for shot in GALE0001 GALE0002; do
  mask "$shot.PNG" "$shot-masked.png"
  differing=$(compare -metric AE "$shot-masked.png" menu-masked.png null: 2>&1 | cut -d' ' -f1)
  [[ "$differing" == 0 ]] || fail "$shot.PNG differs from the headless menu in $differing pixels"
done
echo "PASS"
