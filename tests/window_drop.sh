#!/usr/bin/env bash
# Files dropped on the real window under Xvfb, by x_drop_files (XDND, as a file manager drops
# them). A real forecast/advisory of Hurricane Michael (2018) is imported into MICHAE18.STM and
# MICHAE18.FCT and loaded; the title says so; the quick chart shows the storm with its cone, as
# the headless run of the same advisory draws it and unlike the chart without the forecast file.
# The next advisory dropped adds one observation; two dropped at once are taken together (one
# held already, one new); a public advisory dropped is refused in a message box and changes
# nothing. The storm came in saved, so the close box does not ask.
#
#   bash tests/window_drop.sh <galeplot binary> <source dir>
source "$(dirname "$0")/support/xvfb_window.bash" "$@"
real="$source_dir/../shared/data/real/nhc"
if [[ ! -f $real/tcm-al142018-019.txt || ! -f $real/tcm-al142018-020.txt ]]; then
  echo "SKIP: the real NHC products are not in $real"
  exit 0
fi
[[ -n $XVFB_SERVER ]] || { under_xvfb "-screen 0 1280x1024x24"; exit; }
advisory19="$real/tcm-al142018-019.txt"
advisory20="$real/tcm-al142018-020.txt"
advisory21="$real/tcm-al142018-021.txt"

# The charts the window should show, drawn headless in folders of their own: the storm of
# advisory 19 with its forecast, and the same storm without the forecast file.
for picture in cone plain; do
  mkdir "$picture" && cp -r "$source_dir/data/." "$picture/" || fail "cannot make $picture/"
  (
    cd "$picture" || exit 1
    "$binary" import-advisory "$advisory19" >/dev/null || exit 1
    [[ $picture == plain ]] && rm MICHAE18.FCT
    printf 'Q' >keys.txt
    timeout 60 "$binary" --headless --keys keys.txt --clock "$clock" --last-screen chart.png \
      MICHAE18.STM 2>/dev/null
  ) || fail "the headless chart '$picture' failed"
  mask "$picture/chart.png" "$picture-masked.png"
done

start_window
drop_files "$advisory19"
title_becomes "GALEPLOT - MICHAE18: advisory 19 added" ||
  fail "the title does not say the advisory was added: $(title)"
title_becomes "GALEPLOT - MICHAE18 (forecast of advisory 19)" ||
  fail "the title does not name the storm and its forecast: $(title)"
[[ -f MICHAE18.STM && -f MICHAE18.FCT ]] || fail "the drop wrote no MICHAE18.STM and MICHAE18.FCT"
(($("$binary" report MICHAE18.STM | tail -n +3 | wc -l) == 1)) ||
  fail "MICHAE18.STM does not hold the one observation of advisory 19"

xdotool type "Q"
shot_until_match forecast cone-masked.png 640x480
matched=$?
unlike=$(differing forecast-masked.png plain-masked.png)
echo "chart: pixels differing from the headless chart with the forecast: $same," \
  "from the one without: $unlike"
((matched == 0)) || fail "the window does not show the headless chart with its forecast"
[[ "$unlike" =~ ^[0-9]+$ ]] && ((unlike > limit)) ||
  fail "the chart does not differ from the one without the forecast: the cone is not seen"
xdotool key Escape # back to the menu
sleep 1

drop_files "$advisory20"
title_becomes "GALEPLOT - MICHAE18: advisory 20 added" ||
  fail "the second advisory was not added: $(title)"
(($("$binary" report MICHAE18.STM | tail -n +3 | wc -l) == 2)) ||
  fail "the second drop did not add one observation to MICHAE18.STM"
title_becomes "GALEPLOT - MICHAE18 (forecast of advisory 20)" ||
  fail "the title does not name the new forecast: $(title)"

# One drop of two files: the window hands them up together, as one import.
drop_files "$advisory21" "$advisory20"
title_becomes "GALEPLOT - MICHAE18: advisory 21 added; advisory 20 already held" ||
  fail "the two files of one drop were not taken in together: $(title)"
(($("$binary" report MICHAE18.STM | tail -n +3 | wc -l) == 3)) ||
  fail "the drop of advisories 20 and 21 did not leave three observations"
title_becomes "GALEPLOT - MICHAE18 (forecast of advisory 21)" ||
  fail "the title does not name the forecast of advisory 21: $(title)"

# A public advisory is no forecast/advisory: a message box says so, and nothing changes.
before=$(xdotool search --onlyvisible --class '' | sort)
cp MICHAE18.STM held.stm
drop_files "$real/tcp-al092012-016.txt"
box=""
for _ in $(seq 50); do
  box=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class '' | sort) | head -n 1)
  [[ -n "$box" ]] && break
  sleep 0.1
done
[[ -n "$box" ]] || fail "the public advisory was refused without a message box"
grep -q 'tcp-al092012-016.txt, line .*is not a forecast/advisory' window.log ||
  fail "the refusal does not say why"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
sleep 0.3
xdotool key Return
sleep 0.5
cmp -s MICHAE18.STM held.stm || fail "a refused drop changed MICHAE18.STM"
[[ $(title) == "GALEPLOT - MICHAE18 (forecast of advisory 21)" ]] ||
  fail "a refused drop changed the title: $(title)"

close_request
ends_within 5 || fail "closing with the imported storm (saved) did not end the program"
echo "PASS"
