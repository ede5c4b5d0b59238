#!/usr/bin/env bash
# GMT drawing the coasts of a map as galeplot's maps do: the same region on Mercator, the
# GSHHG resolution galeplot picks for that extent and size (coast_builder resolution, the
# program's own rule), land, water and lakes filled, shorelines, national and state borders,
# to a PNG of the same size. The command is timed whole in paired rounds (bench/paired_runs.py),
# so that more commands (galeplot's own map, GMT with the storm drawn over its coasts) can join
# it in the same run: add a name, a directory and a command to the three lists.
#
#   bench/maps/map_vs_gmt.sh BUILD_DIR [W,E,S,N [WxH [RUNS]]]
#
# W,E,S,N in degrees, east and north positive (default: chart 1's western Atlantic, 100 W to
# 40 W, 0.5 N to 50 N, at 1600 x 1200); it is widened about its centre to the picture's shape
# on Mercator, so that the map fills the picture and shows at least the extent. BUILD_DIR holds
# coast_builder.
set -euo pipefail

build=$(realpath "${1:?usage: map_vs_gmt.sh BUILD_DIR [W,E,S,N [WxH [RUNS]]]}")
extent=${2:--100,-40,0.5,50}
size=${3:-1600x1200}
runs=${4:-20}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v gmt >/dev/null 2>&1 || ! command -v gs >/dev/null 2>&1; then
  echo "GMT or Ghostscript (which gmt psconvert runs) is not installed. To compare, install them"
  echo "with the shorelines of every resolution:"
  echo "  sudo apt-get install gmt gmt-gshhg-low gmt-gshhg-high gmt-gshhg-full ghostscript"
  exit 0
fi

IFS=x read -r width height <<<"$size"
extent=$(awk -v extent="$extent" -v w="$width" -v h="$height" 'BEGIN {
  split(extent, e, ",")
  pi = atan2(0, -1)
  lon = (e[2] - e[1]) * pi / 180
  y1 = log(sin(pi / 4 + e[3] * pi / 360) / cos(pi / 4 + e[3] * pi / 360))
  y2 = log(sin(pi / 4 + e[4] * pi / 360) / cos(pi / 4 + e[4] * pi / 360))
  if (lon / (y2 - y1) < w / h) {
    grow = (y2 - y1) * w / h - lon; e[1] -= grow / 2 * 180 / pi; e[2] += grow / 2 * 180 / pi
  } else {
    grow = lon * h / w - (y2 - y1); y1 -= grow / 2; y2 += grow / 2
    e[3] = (2 * atan2(exp(y1), 1) - pi / 2) * 180 / pi
    e[4] = (2 * atan2(exp(y2), 1) - pi / 2) * 180 / pi
  }
  printf "%.6f,%.6f,%.6f,%.6f", e[1], e[2], e[3], e[4] }')
IFS=, read -r west east south north <<<"$extent"
letter=$("$build/coast_builder" resolution "$extent" "$size")
# 100 dots an inch: the page is the picture, the map fills it.
inches() { awk -v px="$1" 'BEGIN { printf "%.4f", px / 100 }'; }
page="$(inches "$width")ix$(inches "$height")i"
mkdir "$work/gmt"
gmt_map="gmt pscoast -R$west/$east/$south/$north -JM$(inches "$width")i -D$letter -A0/0/4 \
-Gtan -Slightblue -Clightblue -W1/0.5p -W2/0.25p -N1/0.5p -N2/0.25p,- -X0 -Y0 \
--PS_MEDIA=$page --PS_PAGE_ORIENTATION=portrait -K > map.ps \
&& gmt psxy -R -J -T -O >> map.ps && gmt psconvert map.ps -Tg -E100"

names=(gmt-coasts)
dirs=("$work/gmt")
commands=("bash -c '$gmt_map'")

echo "extent $extent at $size: GSHHG resolution $letter"
for i in "${!names[@]}"; do
  (cd "${dirs[$i]}" && eval "${commands[$i]}" >/dev/null)
  picture=$(ls "${dirs[$i]}"/*.png)
  if command -v identify >/dev/null 2>&1; then
    echo "${names[$i]}: $(identify -format '%wx%h' "$picture") $(basename "$picture")"
  fi
done

arguments=()
for i in "${!names[@]}"; do
  arguments+=("${names[$i]}" "${dirs[$i]}" "${commands[$i]}")
done
python3 "$here/bench/paired_runs.py" "$runs" "${arguments[@]}" | grep -v '^result '
