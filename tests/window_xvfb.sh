#!/usr/bin/env bash
# Drives the real SDL window under Xvfb: types menu keys with xdotool, takes a screenshot of the
# window and compares it, scaled back to the console's own size, with the headless rendering of
# the same keys, the time of day masked.
#
#   bash tests/window_xvfb.sh <galeplot binary> <source dir>
set -u

window_test_seconds=180
skip_without="xvfb-run xdotool"
fail_without="import convert compare" # ImageMagick
source "$(dirname "$0")/lib/under_xvfb.sh"

if [[ -d "$source_dir/data" ]]; then
  cp -r "$source_dir/data/." "$work/"
fi
cd "$work" || exit 1

# Headless pictures of the screens the window should show.
headless_picture() { # keys picture
  printf '%s' "$1" >"keys-$2.txt"
  timeout 60 "$binary" --headless --keys "keys-$2.txt" --clock "$clock" --trace "trace-$2.txt" \
    --last-screen "$2.png" || fail "the headless run of '$1' failed"
  [[ -f "$2.png" ]] || fail "the headless run of '$1' wrote no picture"
  tail -n 1 "trace-$2.txt" | grep -qx -- '--- end of keys' || fail "the trace of '$1' does not end with its keys"
}
menu_keys="DSK"       # chart notes off, scale 5, notes skip on
headless_picture "" start
headless_picture "$menu_keys" menu
headless_picture "${menu_keys}2" invalid   # a storm command without a storm: blinking text
storm_answers="0901 1800 25.4 57.5 95 976 060NE 040 150NE 100"
# Start storm HUGO with one observation, confirm it, end the entry, plot the quick chart.
headless_picture "1HUGO{ENTER}$(printf '%s{ENTER}' $storm_answers)YE{ENTER}Q" chart

export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# Under AddressSanitizer the X11 and D-Bus libraries SDL loads leave allocations at exit that
# are not ours; the window runs without leak checking (the headless runs above keep it).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$binary" --clock "$clock" >window.log 2>&1 &
window_pid=$!

window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALEPLOT$' | head -n 1)
[[ -n "$window_id" ]] || fail "no window appeared"
xdotool windowfocus --sync "$window_id" 2>/dev/null || xdotool windowfocus "$window_id"

type_keys() {
  local keys=$1
  for (( i = 0; i < ${#keys}; i++ )); do
    xdotool key --delay 50 "${keys:i:1}"
    sleep 0.3
  done
  sleep 0.5
}

mask() { convert "$1" -fill black -draw "rectangle $time_mask" "$2"; }
for picture in start menu invalid chart; do
  mask "$picture.png" "$picture-masked.png"
done
# The window's picture, scaled back to the console's size (640x400 text, 640x480 graphics),
# masked.
window_shot() { # name [size]
  local size=${2:-640x400}
  import -window "$window_id" "$1-screen.png" || fail "no screenshot of the window"
  convert "$1-screen.png" -sample "$size!" "$1-window.png" || fail "cannot scale the screenshot"
  mask "$1-window.png" "$1-masked.png"
}
differing() { compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# Takes shots until one matches the headless picture or 15 seconds pass (a slow machine may
# still be drawing); leaves the count of differing pixels of the last shot in $same.
shot_until_match() { # name reference [size]
  same=""
  for _ in $(seq 30); do
    window_shot "$1" "${3:-}"
    same=$(differing "$1-masked.png" "$2")
    [[ "$same" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $same"
    (( same <= limit )) && return 0
    sleep 0.5
  done
  return 1
}
# A few pixels may differ where the stretched picture is sampled back; a changed character
# changes far more.
limit=40

# Start-up may show the title picture and the error trap's one-second pause first; keys typed
# meanwhile wait in the queue.
sleep 2
type_keys "$menu_keys"
shot_until_match shown menu-masked.png
matched=$?
unlike=$(differing shown-masked.png start-masked.png)
echo "menu: pixels differing from the headless picture: $same (from the one without keys: $unlike)"
[[ "$unlike" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $unlike"
(( matched == 0 )) || fail "the window does not show the headless menu"
(( unlike > limit )) || fail "the keys made no visible difference; the comparison proves nothing"

# The blinking screen: some shots show the text (as the headless picture does), some do not.
type_keys 2
on=0 off=0
for shot in 1 2 3 4 5 6 7 8; do
  window_shot "blink$shot"
  count=$(differing "blink$shot-masked.png" invalid-masked.png)
  [[ "$count" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $count"
  if (( count <= limit )); then on=$((on + 1)); else off=$((off + 1)); fi
  sleep 0.11
done
echo "blinking screen: $on shots with the text shown, $off without"
(( on > 0 )) || fail "the window never shows the headless INVALID OPTION screen"
(( off > 0 )) || fail "the INVALID OPTION text does not blink"

# E ends the wait (and stays pending), the menu takes it and ends the program, as nothing is
# unsaved; the window goes away.
xdotool key E
for _ in $(seq 50); do
  kill -0 "$window_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$window_pid" 2>/dev/null; then
  fail "the program did not end on E"
fi
wait "$window_pid"
status=$?
window_pid=""
(( status == 0 )) || fail "the program ended with status $status"

start_window() {
  "$binary" --clock "$clock" >window.log 2>&1 &
  window_pid=$!
  window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALEPLOT$' | head -n 1)
  [[ -n "$window_id" ]] || fail "no window appeared"
  xdotool windowfocus --sync "$window_id" 2>/dev/null || xdotool windowfocus "$window_id"
  sleep 2
}
ends_within() { # seconds: whether the program ends in time, with status 0
  for _ in $(seq $(( $1 * 10 ))); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$window_pid" 2>/dev/null && return 1
  wait "$window_pid"
  local status=$?
  window_pid=""
  (( status == 0 )) || fail "the program ended with status $status"
}
# Asks the window to close; SDL turns SIGTERM into the same request as the close button.
close_window() { kill -TERM "$window_pid"; }
# Answers the question the close raises, with Return (yes) or Escape (no). The question's
# window is found as the one that is new; its title is not one xdotool's name search reads.
answer_close_question() { # key
  local before after box=""
  before=$(xdotool search --onlyvisible --class '' | sort)
  close_window
  for _ in $(seq 50); do
    after=$(xdotool search --onlyvisible --class '' | sort)
    box=$(comm -13 <(echo "$before") <(echo "$after") | head -n 1)
    [[ -n "$box" ]] && break
    sleep 0.1
  done
  [[ -n "$box" ]] || fail "closing with unsaved storm data asked nothing"
  xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
  sleep 0.3
  xdotool key "$1"
}

# Closing the window with nothing unsaved ends the program at once.
start_window
close_window
ends_within 5 || fail "closing the window did not end the program"

# With a storm entered and not saved, the quick chart shows it as the headless run does; then
# closing asks first: no keeps the program running, yes ends it.
start_window
xdotool type --delay 40 "1HUGO"
for answer in $storm_answers; do
  xdotool key Return
  sleep 0.2
  xdotool type --delay 40 "$answer"
done
xdotool key Return
sleep 0.5
xdotool type --delay 40 "Y"
sleep 0.5
xdotool type --delay 40 "E"
xdotool key Return
sleep 1
xdotool type "Q"
shot_until_match plotted chart-masked.png 640x480
matched=$?
echo "chart: pixels differing from the headless picture: $same"
(( matched == 0 )) || fail "the window does not show the headless chart"
xdotool key Escape   # back to the menu
sleep 1
answer_close_question Escape
sleep 1.5
kill -0 "$window_pid" 2>/dev/null || fail "answering no to the close question still ended the program"
answer_close_question Return
ends_within 5 || fail "answering yes to the close question did not end the program"
echo "PASS"
