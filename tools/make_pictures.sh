#!/usr/bin/env bash
# The README's pictures of the maps (docs/pictures/), drawn by the program from the real NHC data
# kept beside the repository: Hurricane Michael's forecast/advisory 13 (its forecast map, times
# in Central time), the storms within 65 miles of Wilmington, North Carolina in NHC's 1970-2018
# release, and its 2005 season.
#
#   tools/make_pictures.sh GALEPLOT_BINARY
set -euo pipefail

galeplot=$(realpath "${1:?usage: make_pictures.sh GALEPLOT_BINARY}")
here=$(cd "$(dirname "$0")/.." && pwd)
real="$here/../shared/data/real"
pictures="$here/docs/pictures"
size=720x540
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$pictures"
cd "$work"
"$galeplot" import-advisory "$real"/nhc/tcm-al142018-01[0-3].txt --out MICHAEL.STM >/dev/null
"$galeplot" plot MICHAEL.STM --forecast MICHAEL.FCT --map --auto --size $size \
  --tz America/Chicago --out "$pictures/forecast-map.png"
archive="$real/hurdat2/hurdat2-1970-2018.txt"
"$galeplot" plot-history "$archive" --near wilmington --map --auto --size $size \
  --out "$pictures/history-map.png"
"$galeplot" season "$archive" 2005 --map --size $size --out "$pictures/season-map.png"
