#!/usr/bin/env bash
# `galeplot plot` of the example storm on chart 11 (detail Carolinas) side by side with GMT
# drawing the same region: GSHHG shorelines at the chart's resolution (h) with national and
# state borders, land and water filled, and the same track, to a PNG of the same 640 x 480
# size. galeplot is timed twice: with the shipped picture strips, and replaying the chart's
# outline file (the .IMG files left out, as the program does when the picture set is not
# complete). Medians come from hyperfine when it is installed, else from a loop timed with
# date +%s%N. GMT is skipped when it is not installed.
#
#   bench/plot_vs_gmt.sh GALEPLOT_BINARY [RUNS]
#
# Build the binary optimised for this: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release.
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
galeplot_plot="'$galeplot' plot EXAMPLE.STM --chart 11 --out chart11.png >/dev/null"

names=(galeplot-pictures galeplot-outlines)
dirs=("$work/pictures" "$work/outlines")
commands=("$galeplot_plot" "$galeplot_plot")
if command -v gmt >/dev/null 2>&1; then
  names+=(gmt)
  dirs+=("$work/gmt")
  commands+=("$gmt_plot")
else
  echo "GMT is not installed: timing galeplot alone"
fi

# One run of each first, to check that every command makes its 640 x 480 picture.
for i in "${!names[@]}"; do
  (cd "${dirs[$i]}" && eval "${commands[$i]}")
  picture=$(ls "${dirs[$i]}"/*.png)
  if command -v identify >/dev/null 2>&1; then
    echo "${names[$i]}: $(identify -format '%wx%h' "$picture") $(basename "$picture")"
  fi
done

median_ms=()
if command -v hyperfine >/dev/null 2>&1; then
  for i in "${!names[@]}"; do
    (cd "${dirs[$i]}" && hyperfine --style none --warmup 3 --runs "$runs" \
      --export-json "$work/${names[$i]}.json" "${commands[$i]}" >/dev/null)
    median_ms+=("$(python3 -c "import json,sys; print('%.2f' % (1000 * json.load(open(sys.argv[1]))['results'][0]['median']))" "$work/${names[$i]}.json")")
  done
  timer="hyperfine, $runs runs after 3 warm-up runs"
else
  for i in "${!names[@]}"; do
    times=()
    for _ in $(seq "$runs"); do
      start=$(date +%s%N)
      (cd "${dirs[$i]}" && eval "${commands[$i]}")
      times+=($(( $(date +%s%N) - start )))
    done
    median_ms+=("$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
      m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.2f", m / 1e6 }')")
  done
  timer="date +%s%N, $runs runs"
fi

echo "medians ($timer) on $(nproc) CPUs, $(uname -m):"
for i in "${!names[@]}"; do
  printf '  %-18s %8s ms\n' "${names[$i]}" "${median_ms[$i]}"
done
if (( ${#names[@]} == 3 )); then
  awk -v p="${median_ms[0]}" -v o="${median_ms[1]}" -v g="${median_ms[2]}" 'BEGIN {
    printf "  gmt / galeplot-pictures: %.1f x, gmt / galeplot-outlines: %.1f x\n", g / p, g / o }'
fi
