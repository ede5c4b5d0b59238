# Runs that open no window never load the window library: the subcommands and a headless run,
# watched through the dynamic loader's own record of every file it maps (LD_DEBUG=files). The
# window run that does load it is checked under Xvfb by window_xvfb.sh. Likewise the download
# library, libcurl, is loaded by a download (follow) and by nothing else, and the maps' Cairo by
# a map alone.
set -u
galeplot=$(realpath "${1:?usage: window_library_unloaded.sh <galeplot binary> <source dir>}")
source_dir=$(realpath "${2:?usage: window_library_unloaded.sh <galeplot binary> <source dir>}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$source_dir"/data/* .
printf 'DSQ{ESC}E' >keys.txt
failures=0
check() { # description, command...
  local what=$1
  shift
  LD_DEBUG=files "$@" >out.txt 2>loader.txt
  local status=$?
  if [ "$status" != 0 ]; then
    echo "FAIL: $what: exit $status"; failures=$((failures + 1))
  fi
  # The record names every library mapped, the C library among them (zlib and the C++ runtime
  # are linked in); without it the check proves nothing.
  if ! grep -q 'file=libc\.so' loader.txt; then
    echo "FAIL: $what: the loader's record lists no libraries"; failures=$((failures + 1))
  fi
  if grep -q 'file=libSDL2' loader.txt; then
    echo "FAIL: $what loaded the window library:"; grep 'file=libSDL2' loader.txt | head -3
    failures=$((failures + 1))
  fi
  if grep -q 'file=libcurl' loader.txt; then
    echo "FAIL: $what loaded the download library:"; grep 'file=libcurl' loader.txt | head -3
    failures=$((failures + 1))
  fi
  if grep -q 'file=libcairo' loader.txt; then
    echo "FAIL: $what loaded the map library:"; grep 'file=libcairo' loader.txt | head -3
    failures=$((failures + 1))
  fi
}
check "report" "$galeplot" report EXAMPLE.STM
check "plot" "$galeplot" plot EXAMPLE.STM --chart 11 --out chart.png
check "a headless run" "$galeplot" --headless --keys keys.txt --trace trace.txt
# A download does load it (no server at the feed's address: it waits to try again, and the
# signal ends it).
LD_DEBUG=files timeout -s TERM 1 "$galeplot" follow --once --feed http://127.0.0.1:9/index-at.xml \
  >out.txt 2>loader.txt
if ! grep -q 'file=libcurl' loader.txt; then
  echo "FAIL: follow did not load the download library"; failures=$((failures + 1))
fi
# A map does load Cairo.
LD_DEBUG=files "$galeplot" plot EXAMPLE.STM --map --size 400x300 --out map.png >out.txt 2>loader.txt
if ! grep -q 'file=libcairo' loader.txt; then
  echo "FAIL: a map did not load the map library"; failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo PASS
