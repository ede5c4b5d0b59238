#!/usr/bin/env bash
# Regenerates the shipped chart files (MAPS.DAT, *.LLC, *.IMG, *.PIM, INTRO1-4.PIM) from the
# GSHHG shoreline and border database through GMT (Debian: gmt, gmt-gshhg-low/high/full).
#
#   tools/make_charts.sh BUILD_DIR [OUT_DIR [WORK_DIR]]
#
# OUT_DIR defaults to data/. GMT's output is kept in WORK_DIR when one is given (and reused
# there when it is already present), else in a temporary directory.
#
# BUILD_DIR holds the chart_builder tool (cmake --build BUILD_DIR --target chart_builder).
# GMT gives lon/lat text; chart_builder turns it into chart pixels, finds the water fill seeds
# with the program's own graphics layer, writes the outline and its picture strips, and checks
# land and water against GMT's grdlandmask for the same edges.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
builder=$(cd "${1:?usage: make_charts.sh BUILD_DIR [OUT_DIR [WORK_DIR]]}" && pwd)/chart_builder
out=${2:-$here/data}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -n "${3:-}" ]; then
  mkdir -p "$3"
  work=$(cd "$3" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cd "$work" # GMT leaves its gmt.history in the working directory

"$builder" plan > "$work/plan"
while read -r n stem res states margin_region region; do
  line="$n $stem $res $states $margin_region $region"
  if [ -s "$work/$n.mask" ] && [ "$(cat "$work/$n.plan" 2>/dev/null)" = "$line" ]; then
    "$builder" chart "$n" "$work" "$out"
    continue
  fi
  # Shorelines of every level (coast, lakes, islands in lakes, ponds), joined across GSHHG's
  # tiles into closed polygons and open coasts; borders are cut by chart_builder.
  gmt coast "$margin_region" -D"$res" -W -M > "$work/$n.raw"
  gmt connect "$work/$n.raw" -T1e-6 -fg > "$work/$n.shore"
  # connect writes nothing when every piece is already a closed polygon
  [ -s "$work/$n.shore" ] || cp "$work/$n.raw" "$work/$n.shore"
  gmt coast "$margin_region" -D"$res" -N1 -M > "$work/$n.border"
  if [ "$states" = 1 ]; then
    gmt coast "$margin_region" -D"$res" -N2 -M > "$work/$n.states"
  else
    : > "$work/$n.states"
  fi
  # One byte a pixel, north row first, 1 = land: ocean and lakes water, islands in lakes land.
  gmt grdlandmask "$region" -I640+n/480+n -r -D"$res" -N0/1/0/1/0 -G"$work/$n.nc"
  gmt grd2xyz "$work/$n.nc" -ZTLc > "$work/$n.mask"
  echo "$line" > "$work/$n.plan"
  "$builder" chart "$n" "$work" "$out"
done < "$work/plan"
"$builder" catalogue "$out/MAPS.DAT"
"$builder" intro "$work" "$out"
