#!/usr/bin/env bash
# Runs every key script tests/golden/NAME.keys headless in a fresh working directory holding the
# shipped data and compares the trace with tests/golden/NAME.trace. With --rebaseline it writes
# the traces instead (review them by eye before committing). Each script runs a second time from
# a folder without the data, which it then reads from the data folder given by --data: the
# screens must be the same.
#   bash tests/golden_screens.sh <galeplot binary> <source dir> [--rebaseline]
set -uo pipefail
galeplot=$(realpath "$1")
source_dir=$(realpath "$2")
mode=${3:-check}
golden="$source_dir/tests/golden"
failures=0
checked=0

for keys in "$golden"/*.keys; do
  [ -e "$keys" ] || continue
  name=$(basename "$keys" .keys)
  work=$(mktemp -d)
  cp "$source_dir"/data/* "$work"/ 2>/dev/null
  # A script may bring its own files: tests/golden/NAME.files/ is copied over the data.
  [ -d "$golden/$name.files" ] && cp "$golden/$name.files"/* "$work"/
  (cd "$work" && timeout 120 "$galeplot" --headless --keys "$keys" --trace trace.txt \
      --clock "09-01-1989 12:00:00" > stdout.txt 2>&1)
  status=$?
  if [ "$mode" = "--rebaseline" ]; then
    cp "$work/trace.txt" "$golden/$name.trace"
    echo "rebaselined $name (exit $status)"
  elif [ $status -ne 0 ]; then
    echo "FAIL $name: exit status $status"; cat "$work/stdout.txt"; failures=$((failures + 1))
  elif ! diff -u "$golden/$name.trace" "$work/trace.txt" > "$work/diff.txt"; then
    echo "FAIL $name: trace differs"; head -n 60 "$work/diff.txt"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  checked=$((checked + 1))
  if [ "$mode" != "--rebaseline" ]; then
    # The working directory holds only the storms the script loads by name (3NAME); the rest,
    # the tutorial's EXAMPLE.STM included, comes from the data folder.
    storms=$(mktemp -d)
    for stem in $(sed -n 's/^3\([A-Za-z0-9]*\){ENTER}.*/\1/p' "$keys"); do
      for storm in "$source_dir"/data/*.STM; do
        [ "$(basename "${storm^^}")" = "${stem^^}.STM" ] && cp "$storm" "$storms"/
      done
    done
    data=$(mktemp -d)
    cp "$source_dir"/data/* "$data"/
    [ -d "$golden/$name.files" ] && cp "$golden/$name.files"/* "$data"/
    (cd "$storms" && HOME="$storms" timeout 120 "$galeplot" --headless --keys "$keys" \
        --trace trace.txt --data "$data" --clock "09-01-1989 12:00:00" > stdout.txt 2>&1)
    if ! diff -q "$golden/$name.trace" "$storms/trace.txt" > /dev/null; then
      echo "FAIL $name from the data folder: trace differs"
      diff -u "$golden/$name.trace" "$storms/trace.txt" | head -n 30; failures=$((failures + 1))
    fi
    rm -rf "$storms" "$data"
  fi
  rm -rf "$work"
done

[ "$mode" = "--rebaseline" ] && exit 0
echo "$((checked - failures)) passed, $failures failed"
[ $failures -eq 0 ]
