# The subcommands through the real executable: main hands them over before the interactive
# program starts, and their exit statuses reach the shell.
set -u
galeplot=$(realpath "${1:?usage: cli_subcommands.sh <galeplot binary> <source dir>}")
source_dir=$(realpath "${2:?usage: cli_subcommands.sh <galeplot binary> <source dir>}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source_dir"/data/* .
failures=0
expect() { # status, description, command...
  local want=$1 what=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat err.txt; failures=$((failures + 1))
  fi
}
expect 0 "report" "$galeplot" report EXAMPLE.STM
[ "$(head -1 out.txt)" = "EXAMPLE" ] || { echo "FAIL: report name line"; failures=$((failures + 1)); }
expect 0 "import" "$galeplot" import-hurdat2 "$source_dir/tests/fixtures/hurdat2_excerpt.txt" AL111989 --out HUGO.STM
[ "$(wc -l < HUGO.STM)" = 5 ] || { echo "FAIL: import wrote $(wc -l < HUGO.STM) lines"; failures=$((failures + 1)); }
expect 0 "plot" "$galeplot" plot HUGO.STM --auto --out hugo.png
[ -s hugo.png ] || { echo "FAIL: no picture"; failures=$((failures + 1)); }
expect 0 "history" "$galeplot" history "$source_dir/tests/fixtures/history_archive.txt" --near wilmington --within 5000 --format csv
[ "$(wc -l < out.txt)" = 6 ] || { echo "FAIL: history listed $(wc -l < out.txt) lines"; failures=$((failures + 1)); }
expect 1 "history of a missing archive" "$galeplot" history NONE.txt --near 30,-80
is_png() { [ "$(head -c 4 "$1" | tail -c 3)" = PNG ]; }
expect 0 "plot-history" "$galeplot" plot-history "$source_dir/tests/fixtures/history_archive.txt" --near wilmington --within 500 --auto --out near.png
is_png near.png && grep -q "3 storms within 500 miles of WILMINGTON" out.txt || { echo "FAIL: plot-history wrote no picture or said"; cat out.txt; failures=$((failures + 1)); }
expect 1 "plot-history near an unknown city" "$galeplot" plot-history "$source_dir/tests/fixtures/history_archive.txt" --near nowhereville --out unknown.png
[ ! -e unknown.png ] || { echo "FAIL: plot-history wrote a picture of an unknown city"; failures=$((failures + 1)); }
expect 0 "season" "$galeplot" season "$source_dir/tests/fixtures/history_archive.txt" 1990 --out season.png
is_png season.png && grep -q "1990: 2 tropical cyclones, 2 named storms, 1 hurricane, 1 major hurricane" out.txt || { echo "FAIL: season wrote no picture or said"; cat out.txt; failures=$((failures + 1)); }
expect 1 "season the archive does not hold" "$galeplot" season "$source_dir/tests/fixtures/history_archive.txt" 1800 --out none.png
[ ! -e none.png ] && grep -q "its seasons: 1990 to 1991" err.txt || { echo "FAIL: season 1800 wrote a picture or named no seasons"; cat err.txt; failures=$((failures + 1)); }
expect 2 "season without a year" "$galeplot" season "$source_dir/tests/fixtures/history_archive.txt" --out none.png
expect 0 "import advisory" "$galeplot" import-advisory "$source_dir/tests/fixtures/nhc/zebulon-12.txt"
[ -s ZEBULO26.STM ] && [ -s ZEBULO26.FCT ] || { echo "FAIL: import-advisory wrote no files"; failures=$((failures + 1)); }
expect 1 "public advisory" "$galeplot" import-advisory "$source_dir/tests/fixtures/nhc/zebulon-12a-public.txt"
expect 0 "import b-deck" "$galeplot" import-atcf "$source_dir/tests/fixtures/nhc/bal172026.dat" --out BDECK.STM
expect 1 "missing storm" "$galeplot" distances NONE.STM
expect 2 "bad option" "$galeplot" plot HUGO.STM --chart 99 --out x.png
expect 2 "not a subcommand" "$galeplot" plott HUGO.STM
expect 0 "help" "$galeplot" --help
grep -q "galeplot import-hurdat2 FILE ID" out.txt && grep -q "galeplot import-advisory FILE..." out.txt || { echo "FAIL: --help lists no subcommands"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
