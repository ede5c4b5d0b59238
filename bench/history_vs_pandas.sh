#!/usr/bin/env bash
# `galeplot history` over a whole HURDAT2 archive for one place, as a whole process, beside the
# usual Python method (bench/history_pandas.py: pandas reads the archive and tests every storm's
# hourly points). The two run in pairs, in turn first, so that the load of the machine falls on
# both alike; each run is timed with bash's clock ($EPOCHREALTIME, no process of its own) and
# the medians of the pairs are given with their ratio. Without pandas galeplot is timed alone.
#
#   bench/history_vs_pandas.sh GALEPLOT_BINARY [ARCHIVE] [PAIRS]
#
# ARCHIVE defaults to ../shared/data/real/hurdat2/hurdat2-1970-2018.txt, PAIRS to 20 (pandas
# takes seconds a run). The place is Wilmington, North Carolina (34.2 N, 77.94 W), within 65
# miles. Build the binary optimised: cmake --preset release && cmake --build build-release.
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

galeplot_run() { "$galeplot" history "$archive" --near "$latitude,$longitude" --within "$miles" --format csv; }
pandas_run() { "$python" "$here/bench/history_pandas.py" "$archive" "$latitude" "$longitude" "$miles"; }

# One run of each first: what they found.
galeplot_run >"$work/galeplot.csv"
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

for _ in 1 2 3; do galeplot_run >/dev/null; done # warm the page cache and the loader
: >"$work/galeplot.ms"
: >"$work/pandas.ms"
for pair in $(seq "$pairs"); do
  if [ -z "$python" ]; then
    elapsed_ms galeplot_run >>"$work/galeplot.ms"
  elif ((pair % 2)); then
    elapsed_ms galeplot_run >>"$work/galeplot.ms"
    elapsed_ms pandas_run >>"$work/pandas.ms"
  else
    elapsed_ms pandas_run >>"$work/pandas.ms"
    elapsed_ms galeplot_run >>"$work/galeplot.ms"
  fi
done

median() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.1f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
galeplot_median=$(median "$work/galeplot.ms")
echo "medians of $pairs pairs on $(nproc) CPUs, $(uname -m):"
printf '  %-36s %10s ms\n' "galeplot history" "$galeplot_median"
if [ -n "$python" ]; then
  pandas_median=$(median "$work/pandas.ms")
  printf '  %-36s %10s ms\n' "pandas, hourly points ($("$python" -c 'import pandas; print(pandas.__version__)'))" "$pandas_median"
  awk -v g="$galeplot_median" -v p="$pandas_median" 'BEGIN { printf "  pandas / galeplot: %.0f x\n", p / g }'
fi
