#!/usr/bin/env bash
# Closing the real window with a storm not saved, under an Xvfb server without fonts
# (-fp built-ins), where the question box cannot be drawn: the first close asks on standard
# error and in the title and the program runs on; a second close within 5 seconds ends it and
# keeps the storm in RECOVER.STM; one later than that asks again. Then SIGTERM: the program
# ends without a question, keeps the storm in RECOVER1.STM (RECOVER.STM is taken) and dies by the
# signal. Then the window killed from outside (RECOVER2.STM). Each recovery file holds exactly
# what saving the storm writes, and loads back.
#
#   bash tests/window_close.sh <galeplot binary> <source dir>
source "$(dirname "$0")/support/xvfb_window.bash" "$@"
[[ -n $XVFB_SERVER ]] || { under_xvfb "-screen 0 1280x1024x24 -fp built-ins"; exit; }

# The storm as menu 2 saves it, from a headless run of the same keys.
save_storm_headless
"$binary" report saved.stm | tail -n +2 >saved-report.txt || fail "no report of the saved storm"

questions() { grep -c 'Storm HUGO not saved. Save it before ending?' window.log; }
kept_as_saved() { # file
  cmp -s "$1" saved.stm || fail "$1 is not the storm as saving writes it"
  "$binary" report "$1" >report.txt 2>&1 || fail "$1 does not load: $(cat report.txt)"
  tail -n +2 report.txt | cmp -s - saved-report.txt || fail "the report of $1 differs"
}

start_window
type_storm
close_request
sleep 1
kill -0 "$window_pid" 2>/dev/null || fail "the first close ended the program without asking"
(($(questions) == 1)) || fail "the first close did not ask on standard error"
grep -q 'question box cannot be shown' window.log || fail "no word that the box cannot be shown"
[[ $(title) == "GALEPLOT - close again within 5 seconds to end" ]] ||
  fail "the title does not ask for a second close: $(title)"

# A close after the 5 seconds counts as a first one again.
sleep 5
[[ $(title) == "GALEPLOT - HUGO" ]] || fail "the title still asks after 5 seconds: $(title)"
close_request
sleep 1
kill -0 "$window_pid" 2>/dev/null || fail "a close 6 seconds after the first ended the program"
(($(questions) == 2)) || fail "the close after 5 seconds did not ask again"

close_request
ends_within 5 || fail "the second close within 5 seconds did not end the program"
grep -q 'storm HUGO was not saved; it is kept in RECOVER.STM' window.log ||
  fail "the program did not say where the storm was kept"
kept_as_saved RECOVER.STM
echo "closed twice: the storm kept in RECOVER.STM"

start_window
type_storm
kill -TERM "$window_pid"
ends_within 5 143 || fail "SIGTERM did not end the program"
(($(questions) == 0)) || fail "SIGTERM asked the close question"
grep -q 'it is kept in RECOVER1.STM' window.log || fail "SIGTERM did not say where the storm went"
kept_as_saved RECOVER1.STM
kept_as_saved RECOVER.STM # as it was
echo "SIGTERM: the storm kept in RECOVER1.STM"

# The desktop kills the window (its X connection, as xkill does): Xlib ends the process, and the
# storm is kept on the way out.
start_window
type_storm
xdotool windowkill "$window_id"
ends_within 5 1 || fail "the program did not end when its window was killed"
grep -q 'it is kept in RECOVER2.STM' window.log || fail "a killed window lost the storm"
kept_as_saved RECOVER2.STM
echo "window killed: the storm kept in RECOVER2.STM"
echo "PASS"
