#!/usr/bin/env bash
# `galeplot history` over a whole HURDAT2 archive for one place, as a whole process, beside the
# usual Python method (bench/history_pandas.py: pandas reads the archive and tests every storm's
# hourly points). The two run in pairs, in turn first, so that the load of the machine falls on
# both alike; each run is timed with bash's clock ($EPOCHREALTIME, no process of its own) and
# the medians of the pairs are given with their ratio. Without pandas galeplot is timed alone.
# Beside each run of history, in the same round, the two pictures of the same archive are
# timed: `season` (the season of the most storms, on chart 1) and `plot-history` (the same
# place, the chart chosen with --auto), each with its median and how much longer it takes.
#
#   bench/history_vs_pandas.sh GALEPLOT_BINARY [ARCHIVE] [PAIRS]
#
# ARCHIVE defaults to ../shared/data/real/hurdat2/hurdat2-1970-2018.txt, PAIRS to 20 (pandas
# takes seconds a run). The place is Wilmington, North Carolina (34.2 N, 77.94 W), within 65
# miles. Every run starts in a copy of data/ (the charts, STATION.DAT). Build the binary
# optimised: cmake --preset release && cmake --build build-release.
set -euo pipefail

galeplot=$(realpath "${1:?usage: history_vs_pandas.sh GALEPLOT_BINARY [ARCHIVE] [PAIRS]}")
here=$(cd "$(dirname "$0")/.." && pwd)
archive=$(realpath "${2:-$here/../shared/data/real/hurdat2/hurdat2-1970-2018.txt}")
pairs=${3:-20}
latitude=34.2
longitude=-77.94
miles=65
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's python3-pandas is installed for the system's python3, which another python3 earlier
# on the PATH may hide.
python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pandas' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "pandas is not installed: timing galeplot alone (apt-get install python3-pandas to compare)"
fi

# Every run starts in a copy of data/, where the pictures find their charts and cities.
cp "$here"/data/* "$work"/
cd "$work"
# The season of the most storms in the archive.
season=$(grep -o '^AL[0-9]\{6\}' "$archive" | cut -c5-8 | sort | uniq -c | sort -k1,1nr -k2,2n |
  awk 'NR == 1 { print $2 }')

galeplot_run() { "$galeplot" history "$archive" --near "$latitude,$longitude" --within "$miles" --format csv; }
season_run() { "$galeplot" season "$archive" "$season" --out season.png; }
near_run() {
  "$galeplot" plot-history "$archive" --near "$latitude,$longitude" --within "$miles" --auto \
    --out near.png
}
pandas_run() { "$python" "$here/bench/history_pandas.py" "$archive" "$latitude" "$longitude" "$miles"; }

# One run of each first: what they found.
galeplot_run >"$work/galeplot.csv"
echo "galeplot $(season_run)"
echo "galeplot $(near_run)"
tail -n +2 "$work/galeplot.csv" | cut -d, -f1 | sort >"$work/galeplot.ids"
echo "archive: $archive ($(wc -c <"$archive") bytes)"
echo "galeplot history: $(wc -l <"$work/galeplot.ids") storms within $miles miles of $latitude,$longitude"
if [ -n "$python" ]; then
  pandas_run >"$work/pandas.txt"
  head -n -1 "$work/pandas.txt" | cut -d' ' -f1 | sort >"$work/pandas.ids"
  echo "pandas hourly points: $(wc -l <"$work/pandas.ids") storms"
  only_galeplot=$(comm -23 "$work/galeplot.ids" "$work/pandas.ids" | tr '\n' ' ')
  only_pandas=$(comm -13 "$work/galeplot.ids" "$work/pandas.ids" | tr '\n' ' ')
  [ -n "$only_galeplot" ] && echo "  found by galeplot only: $only_galeplot"
  [ -n "$only_pandas" ] && echo "  found by pandas only: $only_pandas"
fi

# Milliseconds taken by one run of a function, its output dropped.
elapsed_ms() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

# The three galeplot runs of a round, history between the two pictures or before them in turn.
galeplot_round() {
  if (($1 % 2)); then
    elapsed_ms season_run >>"$work/season.ms"
    elapsed_ms galeplot_run >>"$work/galeplot.ms"
    elapsed_ms near_run >>"$work/near.ms"
  else
    elapsed_ms galeplot_run >>"$work/galeplot.ms"
    elapsed_ms near_run >>"$work/near.ms"
    elapsed_ms season_run >>"$work/season.ms"
  fi
}

# Warm the page cache and the loader.
for _ in 1 2 3; do
  galeplot_run >/dev/null
  season_run >/dev/null
  near_run >/dev/null
done
: >"$work/galeplot.ms"
: >"$work/season.ms"
: >"$work/near.ms"
: >"$work/pandas.ms"
for pair in $(seq "$pairs"); do
  if [ -z "$python" ]; then
    galeplot_round "$pair"
  elif ((pair % 2)); then
    galeplot_round "$pair"
    elapsed_ms pandas_run >>"$work/pandas.ms"
  else
    elapsed_ms pandas_run >>"$work/pandas.ms"
    galeplot_round "$pair"
  fi
done

median() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.1f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
galeplot_median=$(median "$work/galeplot.ms")
echo "medians of $pairs pairs on $(nproc) CPUs, $(uname -m):"
printf '  %-36s %10s ms\n' "galeplot history" "$galeplot_median"
for picture in "season:season $season" "near:plot-history --auto"; do
  picture_median=$(median "$work/${picture%%:*}.ms")
  printf '  %-36s %10s ms  (%+.1f ms)\n' "galeplot ${picture#*:}" "$picture_median" \
    "$(awk -v p="$picture_median" -v g="$galeplot_median" 'BEGIN { print p - g }')"
done
if [ -n "$python" ]; then
  pandas_median=$(median "$work/pandas.ms")
  printf '  %-36s %10s ms\n' "pandas, hourly points ($("$python" -c 'import pandas; print(pandas.__version__)'))" "$pandas_median"
  awk -v g="$galeplot_median" -v p="$pandas_median" 'BEGIN { printf "  pandas / galeplot: %.0f x\n", p / g }'
fi
