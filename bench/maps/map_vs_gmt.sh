#!/usr/bin/env bash
# galeplot's maps as whole processes, side by side with GMT drawing the same map in the same run.
#
#   bench/maps/map_vs_gmt.sh BUILD_DIR [RUNS]
#
# The forecast map is Hurricane Michael's advisory 13 (../shared/data/real/nhc, imported with
# galeplot import-advisory) on --region -100,-20,15,57 at 1600 x 1200: galeplot writes it as PNG,
# SVG and PDF; GMT draws the same region on Mercator (widened about its centre to the picture's
# shape, as galeplot widens it), its coasts at the GSHHG resolution galeplot takes for it (half
# the picture's pixels: coast_builder resolution), land, water and lakes filled, shorelines,
# national and state borders, the two cone polygons galeplot exports (days 1 to 5 grey, days 1
# to 3 white over it, outlined), the forecast track, its points and their labels, to a PNG of
# the same size. The season map is 2005 from NHC's 1970-2018 release on chart 1. The coasts
# alone, as GMT draws them, are the last command. Every command runs in paired rounds
# (bench/paired_runs.py), each in a folder of its own holding only its inputs: galeplot finds
# its data in the build tree. BUILD_DIR holds galeplot and coast_builder; build it with
#   cmake --preset release && cmake --build build-release -j4
set -euo pipefail

build=$(realpath "${1:?usage: map_vs_gmt.sh BUILD_DIR [RUNS]}")
runs=${2:-20}
here=$(cd "$(dirname "$0")/../.." && pwd)
galeplot="$build/galeplot"
real="$here/../shared/data/real"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

advisory="$real/nhc/tcm-al142018-013.txt"
archive="$real/hurdat2/hurdat2-1970-2018.txt"
if [ ! -f "$advisory" ] || [ ! -f "$archive" ]; then
  echo "map_vs_gmt.sh: the real NHC data is not beside the repository ($real): nothing to time"
  exit 0
fi
region=-100,-20,15,57
size=1600x1200

mkdir "$work/png" "$work/svg" "$work/pdf" "$work/season"
(cd "$work/png" && "$galeplot" import-advisory "$advisory" --out MICHAEL.STM >/dev/null)
for format in svg pdf; do cp "$work"/png/MICHAEL.* "$work/$format/"; done
cp "$archive" "$work/season/archive.txt"
plot="'$galeplot' plot MICHAEL.STM --forecast MICHAEL.FCT --map --region $region --size $size"
names=(galeplot-png galeplot-svg galeplot-pdf galeplot-season-2005)
dirs=("$work/png" "$work/svg" "$work/pdf" "$work/season")
commands=("$plot --out map.png" "$plot --out map.svg" "$plot --out map.pdf"
  "'$galeplot' season archive.txt 2005 --map --size $size --out season.png")

if ! command -v gmt >/dev/null 2>&1 || ! command -v gs >/dev/null 2>&1; then
  echo "GMT or Ghostscript (which gmt psconvert runs) is not installed: timing galeplot alone."
  echo "To compare: sudo apt-get install gmt gmt-gshhg-low gmt-gshhg-high ghostscript"
else
  IFS=x read -r width height <<<"$size"
  # The region widened about its centre to the picture's shape on Mercator, as galeplot does.
  extent=$(awk -v extent="$region" -v w="$width" -v h="$height" 'BEGIN {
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
  letter=$("$build/coast_builder" resolution "$extent" "$((width / 2))x$((height / 2))")

  # GMT's inputs from galeplot's own: the cone polygons from export, the forecast points.
  mkdir "$work/gmt" "$work/gmt-coasts"
  (cd "$work/png" && "$galeplot" export MICHAEL.STM --forecast MICHAEL.FCT --format geojson \
    --out "$work/michael.geojson" >/dev/null)
  python3 - "$work/michael.geojson" "$work/gmt" <<'EOF'
import json, sys
features = json.load(open(sys.argv[1]))["features"]
def ring_text(ring):
    return "".join(f"{lon} {lat}\n" for lon, lat in ring)
for feature in features:
    properties = feature["properties"]
    if properties["layer"] == "cone":
        rings = feature["geometry"]["coordinates"]
        with open(f"{sys.argv[2]}/cone{properties['days']}.txt", "w") as out:
            out.write(">\n" + ring_text(rings[0]))
            for hole in rings[1:]:
                out.write("> -Ph\n" + ring_text(hole))
with open(f"{sys.argv[2]}/track.txt", "w") as track, \
     open(f"{sys.argv[2]}/labels.txt", "w") as labels:
    for feature in features:
        properties = feature["properties"]
        if properties["layer"] == "forecast_points":
            lon, lat = feature["geometry"]["coordinates"]
            track.write(f"{lon} {lat}\n")
            if properties["hour"] > 0:
                labels.write(f"{lon} {lat} {properties['letter']} {properties['valid'][5:16]}\n")
EOF
  awk '{ print $1, $2 }' "$work/gmt/labels.txt" >"$work/gmt/points.txt"
  awk '{ print $1, $2, $4 }' "$work/gmt/labels.txt" >"$work/gmt/times.txt"
  awk '{ print $1, $2, $3 }' "$work/gmt/labels.txt" >"$work/gmt/letters.txt"
  inches() { awk -v px="$1" 'BEGIN { printf "%.4f", px / 100 }'; }
  page="$(inches "$width")ix$(inches "$height")i"
  projection="-R$west/$east/$south/$north -JM$(inches "$width")i"
  coasts="gmt pscoast $projection -D$letter -A0/0/4 -Gtan -Slightblue -Clightblue -W1/0.5p \
-W2/0.25p -N1/0.5p -N2/0.25p,- -B10g10 -X0 -Y0 --PS_MEDIA=$page --PS_PAGE_ORIENTATION=portrait -K"
  gmt_map="$coasts > map.ps && gmt psxy cone1-5.txt -R -J -Glightgray -W1p -O -K >> map.ps \
&& gmt psxy cone1-3.txt -R -J -Gwhite -W1p -O -K >> map.ps \
&& gmt psxy track.txt -R -J -W1.5p,black -O -K >> map.ps \
&& gmt psxy points.txt -R -J -Sc0.2i -Gwhite -W1p -O -K >> map.ps \
&& gmt pstext letters.txt -R -J -F+f9p,Helvetica-Bold -O -K >> map.ps \
&& gmt pstext times.txt -R -J -F+f9p+jML -D0.15i/0 -O >> map.ps \
&& gmt psconvert map.ps -Tg -E100"
  gmt_coasts="$coasts > map.ps && gmt psxy -R -J -T -O >> map.ps && gmt psconvert map.ps -Tg -E100"
  echo "GMT: extent $extent, GSHHG resolution $letter"
  names+=(gmt-forecast-map gmt-coasts-alone)
  dirs+=("$work/gmt" "$work/gmt-coasts")
  commands+=("bash -c '$gmt_map'" "bash -c '$gmt_coasts'")
fi

# One run of each first, to check that every command makes its picture of the asked size.
for i in "${!names[@]}"; do
  (cd "${dirs[$i]}" && eval "${commands[$i]}" >/dev/null)
  for picture in "${dirs[$i]}"/*.png; do
    [ -f "$picture" ] && command -v identify >/dev/null 2>&1 &&
      echo "${names[$i]}: $(identify -format '%wx%h' "$picture") $(basename "$picture")"
  done
done

arguments=()
for i in "${!names[@]}"; do
  arguments+=("${names[$i]}" "${dirs[$i]}" "${commands[$i]}")
done
report=$(python3 "$here/bench/paired_runs.py" "$runs" "${arguments[@]}")
grep -v '^result ' <<<"$report"
median() { awk -v name="$1" '$1 == "result" && $2 == name { print $3 }' <<<"$report"; }
echo "goals: the forecast map <= 40 ms as PNG ($(median galeplot-png)), SVG" \
  "($(median galeplot-svg)) and PDF ($(median galeplot-pdf)); the 2005 season <= 60 ms" \
  "($(median galeplot-season-2005))"
if [ -n "$(median gmt-forecast-map)" ]; then
  awk -v g="$(median gmt-forecast-map)" -v p="$(median galeplot-png)" 'BEGIN {
    printf "GMT takes %.1f times as long as galeplot for the forecast map as PNG (goal: 10)\n",
      g / p }'
fi
