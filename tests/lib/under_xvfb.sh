# The start every test of the real window shares; sourced by such a test with its arguments,
# the galeplot binary and the source dir. Set before sourcing:
#   window_test_seconds  how long the whole test may take under Xvfb
#   skip_without         tools without which the test is skipped
#   fail_without         tools without which the test fails
# It runs the test again under xvfb-run, makes the working directory $work and gives fail, and
# the cleanup that ends the window whose process is $window_pid and removes $work (kept after a
# failure or with GALEPLOT_KEEP_WORK set). Both runs of a test start their clock at $clock; the
# window's clock runs on in real time, so pictures mask the time of day ($time_mask).

binary=$(realpath "${1:?usage: $(basename "$0") <galeplot binary> <source dir>}")
source_dir=$(realpath "${2:?usage: $(basename "$0") <galeplot binary> <source dir>}")

for tool in ${skip_without:-}; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed, the window test cannot run"
    exit 0
  fi
done
for tool in ${fail_without:-}; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is needed to compare the window with the headless picture"
    exit 1
  fi
done

if [[ -z "${GALEPLOT_UNDER_XVFB:-}" ]]; then
  exec timeout "${window_test_seconds:-120}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    env GALEPLOT_UNDER_XVFB=1 bash "$0" "$binary" "$source_dir"
fi

# ---- from here on under Xvfb ----------------------------------------------------------------
clock="09-01-1989 12:00:00"
time_mask="576,0 639,15" # the clock of the menu, row 1, columns 73-80

work=$(mktemp -d)
window_pid=""
keep_work=""
cleanup() {
  if [[ -n "$window_pid" ]] && kill -0 "$window_pid" 2>/dev/null; then
    kill "$window_pid" 2>/dev/null
    sleep 0.5
    kill -9 "$window_pid" 2>/dev/null
  fi
  if [[ -n "$keep_work" || -n "${GALEPLOT_KEEP_WORK:-}" ]]; then
    echo "pictures and logs kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  keep_work=1
  if [[ -f "$work/window.log" ]]; then
    echo "--- window output:"
    cat "$work/window.log"
  fi
  exit 1
}
