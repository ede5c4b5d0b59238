#!/usr/bin/env bash
# Drives the real SDL window under Xvfb: types menu keys with xdotool, takes a screenshot of the
# window and compares it, scaled back to the console's own size, with the headless rendering of
# the same keys. Both runs start their clock at the same moment; the window's clock runs on in
# real time, so the time of day (row 1, columns 73-80) is masked. Then closing: at once with
# nothing unsaved; with a storm not saved the close box's Cancel keeps the program running and
# its Save writes the storm as menu 2 does, then ends.
#
#   bash tests/window_xvfb.sh <galeplot binary> <source dir>
source "$(dirname "$0")/support/xvfb_window.bash" "$@"
[[ -n $XVFB_SERVER ]] || { under_xvfb "-screen 0 1280x1024x24"; exit; }

menu_keys="DSK" # chart notes off, scale 5, notes skip on
headless_picture "" start
headless_picture "$menu_keys" menu
headless_picture "${menu_keys}2" invalid # a storm command without a storm: blinking text
headless_picture "${storm_keys}Q" chart  # the quick chart of the storm
save_storm_headless

start_window
# The window library is loaded when the window opens (and only then: window_library_unloaded.sh).
grep -q 'libSDL2' "/proc/$window_pid/maps" || fail "the window runs without libSDL2 in its maps"

type_keys "$menu_keys"
shot_until_match shown menu-masked.png
matched=$?
unlike=$(differing shown-masked.png start-masked.png)
echo "menu: pixels differing from the headless picture: $same (from the one without keys: $unlike)"
[[ "$unlike" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $unlike"
((matched == 0)) || fail "the window does not show the headless menu"
((unlike > limit)) || fail "the keys made no visible difference; the comparison proves nothing"

# The blinking screen: some shots show the text (as the headless picture does), some do not.
type_keys 2
on=0 off=0
for shot in 1 2 3 4 5 6 7 8; do
  window_shot "blink$shot"
  count=$(differing "blink$shot-masked.png" invalid-masked.png)
  [[ "$count" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $count"
  if ((count <= limit)); then on=$((on + 1)); else off=$((off + 1)); fi
  sleep 0.11
done
echo "blinking screen: $on shots with the text shown, $off without"
((on > 0)) || fail "the window never shows the headless INVALID OPTION screen"
((off > 0)) || fail "the INVALID OPTION text does not blink"

# E ends the wait (and stays pending), the menu takes it and ends the program, as nothing is
# unsaved; the window goes away.
xdotool key E
ends_within 5 || fail "the program did not end on E"

# Sound opens with the first tone, and without a sound device the program says so once and
# nothing more: not at start, not ALSA's own lines. The device named here exists nowhere.
start_window SDL_AUDIODRIVER=alsa AUDIODEV=galeplot-no-such-device
[[ ! -s window.log ]] || fail "the window said something at start"
for _ in 1 2; do
  type_keys 3 # load a storm: the name of none is an error, which beeps
  xdotool type --delay 40 "NONE"
  xdotool key Return
  sleep 2
done
[[ "$(cat window.log)" == "galeplot: no sound device: tones are silent" ]] ||
  fail "without a sound device the window did not say it once and nothing else"
xdotool key E
ends_within 5 || fail "the program did not end on E"

# Closing the window with nothing unsaved ends the program at once.
start_window
close_request
ends_within 5 || fail "closing the window did not end the program"

# With a storm entered and not saved, the quick chart shows it as the headless run does and the
# title names it; then closing asks first: Cancel (Escape) keeps the program running, Save
# (Return) writes the storm as menu 2 writes it and ends (and keeps no recovery file).
start_window
type_storm
xdotool type "Q"
shot_until_match plotted chart-masked.png 640x480
matched=$?
echo "chart: pixels differing from the headless picture: $same"
((matched == 0)) || fail "the window does not show the headless chart"
[[ $(title) == "GALEPLOT - HUGO" ]] || fail "the title does not name the storm: $(title)"
xdotool key Escape # back to the menu
sleep 1
answer_close_question Escape
sleep 1.5
kill -0 "$window_pid" 2>/dev/null || fail "Cancel in the close box still ended the program"
[[ ! -e HUGO.STM ]] || fail "Cancel in the close box saved the storm"
answer_close_question Return
ends_within 5 || fail "Save in the close box did not end the program"
cmp -s HUGO.STM saved.stm || fail "the close box's Save did not write what menu 2 writes"
[[ ! -e RECOVER.STM ]] || fail "a saved storm was still kept in a recovery file"
echo "PASS"
