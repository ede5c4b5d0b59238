#!/usr/bin/env bash
# The program as whole processes over a fresh copy of data/, in paired rounds
# (bench/paired_runs.py): start-up to the first menu headless (an empty key script), the whole
# chart tutorial of help mode headless, and `galeplot plot` of the example storm on chart 1 and
# on chart 11; then the peak resident memory of each, from GNU time. Prints the medians, the
# memory and the goals.
#
#   bench/program_processes.sh GALEPLOT_BINARY [RUNS]
#
# Build the binary optimised for this: cmake --preset release && cmake --build build-release.
set -euo pipefail

galeplot=$(realpath "${1:?usage: program_processes.sh GALEPLOT_BINARY [RUNS]}")
runs=${2:-50}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/data/* "$work/"

# Help mode's three introduction pages, then the tutorial for a user who lets every timed pause
# run out, back to the main menu (as BM_ProgramWholeTutorial in bench/shell/program_bench.cpp).
printf '' > "$work/none.keys"
printf '%s' 'H{ENTER}{ENTER}{ENTER}8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{WAIT 3}{ENTER}' \
  '{ENTER}{ENTER}{WAIT 14}{ENTER}{ENTER}{ENTER}{WAIT 18}{ENTER}' > "$work/tutorial.keys"
clock='--clock "09-20-1989 12:00:00"'

names=(startup-to-menu whole-tutorial plot-chart-1 plot-chart-11)
commands=(
  "'$galeplot' --headless --keys none.keys $clock"
  "'$galeplot' --headless --keys tutorial.keys $clock"
  "'$galeplot' plot EXAMPLE.STM --chart 1 --out chart1.png"
  "'$galeplot' plot EXAMPLE.STM --chart 11 --out chart11.png"
)
arguments=()
for i in "${!names[@]}"; do
  arguments+=("${names[$i]}" "$work" "${commands[$i]}")
done
report=$(python3 "$here/bench/paired_runs.py" "$runs" "${arguments[@]}")
grep -v '^result ' <<<"$report"
median() { awk -v name="$1" '$1 == "result" && $2 == name { print $3 }' <<<"$report"; }

if [ -x /usr/bin/time ]; then
  echo "peak resident memory, the largest of 5 runs (GNU time):"
  for i in "${!names[@]}"; do
    peak=0
    for _ in 1 2 3 4 5; do
      kilobytes=$(cd "$work" && eval "/usr/bin/time -f %M ${commands[$i]}" 2>&1 >/dev/null | tail -1)
      (( kilobytes > peak )) && peak=$kilobytes
    done
    printf '  %-16s %6.1f MB\n' "${names[$i]}" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    [[ ${names[$i]} == plot-chart-11 ]] && plot_peak=$peak
  done
else
  echo "GNU time is not installed: no peak memory (sudo apt-get install time)"
fi
echo "goals: start-up to the first menu <= 3 ms ($(median startup-to-menu)), whole tutorial <= 8 ms" \
  "($(median whole-tutorial))${plot_peak:+, peak memory of plot <= 6 MB ($(awk -v k="$plot_peak" 'BEGIN { printf "%.1f", k / 1024 }'))}"
