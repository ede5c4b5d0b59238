# Where the real executable finds its data: the working directory, --data DIR, GALEPLOT_DATA,
# $XDG_DATA_HOME/galeplot, ~/.local/share/galeplot, then its own data (the source's data/ for
# a program in its build tree). Each folder holds a STATION.DAT of one marked city of its own
# name, so that `distances` says which folder's file was read.
set -u
galeplot=$(realpath "${1:?usage: data_folders.sh <galeplot binary> <source dir>}")
source_dir=$(realpath "${2:?usage: data_folders.sh <galeplot binary> <source dir>}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A copy of the program outside its build tree: its own data is the installed folder.
mkdir -p "$work/bin" "$work/run"
cp "$galeplot" "$work/bin/galeplot"
station() { # folder, city: a STATION.DAT of that one marked city
  mkdir -p "$1"
  printf '%-35sX%10s32.0%2s-80.00\r\n' "$2" "" "" > "$1/STATION.DAT"
}
station "$work/run" WORKING
station "$work/option" OPTION
station "$work/variable" VARIABLE
station "$work/xdg/galeplot" XDG
station "$work/home/.local/share/galeplot" HOME
cp "$source_dir/data/EXAMPLE.STM" "$work/storm.stm"
cd "$work/run" || exit 1

# The city that `distances` lists, run with the environment and options given.
city() { # environment settings..., --, options...
  local settings=()
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  env -u GALEPLOT_DATA -u XDG_DATA_HOME HOME="$work/nohome" "${settings[@]}" \
    "$work/bin/galeplot" distances ../storm.stm "$@" 2>&1 | sed -n '3s/ .*//p'
}
everything=(GALEPLOT_DATA="$work/variable" XDG_DATA_HOME="$work/xdg" HOME="$work/home")
check() { # want, what, city arguments...
  local want=$1 what=$2 got
  shift 2
  got=$(city "$@")
  [ "$got" = "$want" ] || fail "$what: read the STATION.DAT of $got, not of $want"
}
check WORKING "the working directory first" "${everything[@]}" -- --data "$work/option"
rm STATION.DAT
check OPTION "then --data DIR" "${everything[@]}" -- --data "$work/option"
check VARIABLE "then GALEPLOT_DATA" "${everything[@]}" --
check XDG "then \$XDG_DATA_HOME/galeplot" XDG_DATA_HOME="$work/xdg" HOME="$work/home" --
check HOME "then ~/.local/share/galeplot" HOME="$work/home" --
check HOME "a relative XDG_DATA_HOME is ignored" XDG_DATA_HOME=xdg HOME="$work/home" --

# history without an archive reads the one update-archive leaves in the user's folder.
archive="$source_dir/tests/fixtures/history_archive.txt"
cp "$archive" "$work/home/.local/share/galeplot/hurdat2-atlantic.txt"
HOME="$work/home" "$work/bin/galeplot" history --near 30,-80 --format csv > found.csv 2>&1
"$work/bin/galeplot" history "$archive" --near 30,-80 --format csv > named.csv 2>&1
[ -s named.csv ] && cmp -s found.csv named.csv || { fail "history did not read the user's archive"; cat found.csv; }

# Nowhere: the message names every folder searched, and the run fails.
installed=$("$work/bin/galeplot" --help | sed -n '/the data the program came with,$/{n;s/^ *//;s/\.$//p}')
if [ -e "$installed" ]; then
  echo "skipped the run without data: the installed data is there ($installed)"
else
  HOME="$work/home2" "$work/bin/galeplot" distances ../storm.stm > out.txt 2> err.txt
  status=$?
  [ $status = 1 ] || fail "no data anywhere: exit $status"
  grep -qF "STATION.DAT: file not found (looked for STATION.DAT in the working directory, $work/home2/.local/share/galeplot and $installed)" err.txt ||
    { fail "no data anywhere: the folders are not named"; cat err.txt; }
fi

# The program in its build tree reads the source's data: from an empty folder, the same
# picture as in a copy of data/.
mkdir "$work/empty" "$work/copy"
cp "$source_dir"/data/* "$work/copy/"
(cd "$work/copy" && "$galeplot" plot EXAMPLE.STM --chart 11 --out ../copy.png > /dev/null) ||
  fail "plot in a copy of data/"
(cd "$work/empty" && HOME="$work/nohome" "$galeplot" plot "$source_dir/data/EXAMPLE.STM" --chart 11 --out ../tree.png > /dev/null) ||
  fail "plot from an empty folder by the build tree's program"
cmp -s "$work/copy.png" "$work/tree.png" || fail "the build tree's data drew another picture"
grep -qF "$source_dir/data" <("$galeplot" --help) || fail "--help does not name the source's data"

[ "$failures" = 0 ]
