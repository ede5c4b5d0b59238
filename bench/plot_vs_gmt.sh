#!/usr/bin/env bash
# `galeplot plot` of the example storm on chart 11 (detail Carolinas) side by side with GMT
# drawing the same region: GSHHG shorelines at the chart's resolution (h) with national and
# state borders, land and water filled, and the same track, to a PNG of the same 640 x 480
# size. galeplot is timed twice: with the shipped picture strips, and replaying the chart's
# outline file (the .IMG files left out, as the program does when the picture set is not
# complete). The three commands run in paired rounds (bench/paired_runs.py); the script prints
# each median, the ratios and the goals. GMT is skipped, with a word on installing it, when it
# is missing.
#
#   bench/plot_vs_gmt.sh GALEPLOT_BINARY [RUNS]
#
# Build the binary optimised for this: cmake --preset release && cmake --build build-release.
set -euo pipefail

galeplot=$(realpath "${1:?usage: plot_vs_gmt.sh GALEPLOT_BINARY [RUNS]}")
runs=${2:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/pictures" "$work/outlines" "$work/gmt"
cp "$here"/data/* "$work/pictures/"
cp "$here"/data/* "$work/outlines/"
rm "$work"/outlines/*.IMG

# Chart 11 of MAPS.DAT: west 84.5, north 38, 10 degrees wide, 640 x 480 pixels, so its south
# edge is 38 - 480 x 1.1 / 64 = 29.75.
region="-R-84.5/-74.5/29.75/38"
# The track as GMT wants it: longitude east positive, latitude; the file's end mark left out.
awk -F, '$3 != 999 { print -$4, $3 }' "$here/data/EXAMPLE.STM" > "$work/gmt/track.txt"
gmt_plot="gmt pscoast $region -JX6.4i/4.8i -Dh -W0.5p -N1 -N2 -Gtan -Slightblue -X0 -Y0 \
--PS_MEDIA=6.4ix4.8i --PS_PAGE_ORIENTATION=portrait -K > chart.ps \
&& gmt psxy track.txt -R -J -W1.5p,black -O >> chart.ps && gmt psconvert chart.ps -Tg -E100"
galeplot_plot="'$galeplot' plot EXAMPLE.STM --chart 11 --out chart11.png"

names=(galeplot-pictures galeplot-outlines)
dirs=("$work/pictures" "$work/outlines")
commands=("$galeplot_plot" "$galeplot_plot")
if ! command -v gmt >/dev/null 2>&1; then
  echo "GMT is not installed: timing galeplot alone. To compare, install GMT, its high-resolution"
  echo "shorelines and Ghostscript (which gmt psconvert runs):"
  echo "  sudo apt-get install gmt gmt-gshhg-high ghostscript"
elif ! command -v gs >/dev/null 2>&1; then
  echo "Ghostscript is not installed, and gmt psconvert needs it: timing galeplot alone."
  echo "  sudo apt-get install ghostscript"
else
  names+=(gmt)
  dirs+=("$work/gmt")
  commands+=("bash -c '$gmt_plot'")
fi

# One run of each first, to check that every command makes its 640 x 480 picture.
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
report=$(python3 "$here/bench/paired_runs.py" "$runs" "${arguments[@]}")
grep -v '^result ' <<<"$report"
median() { awk -v name="$1" '$1 == "result" && $2 == name { print $3 }' <<<"$report"; }

pictures=$(median galeplot-pictures)
outlines=$(median galeplot-outlines)
echo "goals: galeplot from the pictures <= 5 ms ($pictures), from the outline <= 8 ms ($outlines)"
if (( ${#names[@]} == 3 )); then
  awk -v p="$pictures" -v o="$outlines" -v g="$(median gmt)" 'BEGIN {
    printf "GMT takes %.0f times as long as galeplot from the pictures, %.0f times as long as from the outline (goal: 100)\n",
      g / p, g / o }'
fi
