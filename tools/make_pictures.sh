#!/usr/bin/env bash
# The README's pictures of the maps (docs/pictures/), drawn by the program from the real NHC data
# kept beside the repository: Hurricane Michael's forecast/advisory 13 (its forecast map, times
# in Central time), the storms within 65 miles of Wilmington, North Carolina in NHC's 1970-2018
# release, and its 2005 season. Each is kept small: palettised to 128 colours without dithering
# by ImageMagick (which scripts/install-deps.sh installs for the tests), a fifth of its bytes.
#
#   tools/make_pictures.sh GALEPLOT_BINARY
set -euo pipefail

if ! command -v convert >/dev/null 2>&1; then
  echo "make_pictures.sh: ImageMagick's convert is needed (sudo apt-get install imagemagick)" >&2
  exit 1
fi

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
  --tz America/Chicago --out forecast-map.png
archive="$real/hurdat2/hurdat2-1970-2018.txt"
"$galeplot" plot-history "$archive" --near wilmington --map --auto --size $size \
  --out history-map.png
"$galeplot" season "$archive" 2005 --map --size $size --out season-map.png
for picture in forecast-map history-map season-map; do
  convert "$picture.png" -dither None -colors 128 "PNG8:$pictures/$picture.png"
done
