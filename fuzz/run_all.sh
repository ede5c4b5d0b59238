#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its corpus for a bounded time.
#
#   fuzz/run_all.sh                    every target, FUZZ_SECONDS (default 15) each
#   FUZZ_SECONDS=600 fuzz/run_all.sh storm_file_fuzz
#
# Environment: FUZZ_SECONDS (time per target), FUZZ_RUNS (most inputs per target, default no
# limit), FUZZ_BUILD (build folder, default build-fuzz), FUZZ_JOBS (build jobs, default 8).
# The committed seeds and regression inputs are in tests/fuzz_corpus/<target>/; seeds made from
# the shipped data/ files and what the fuzzer learns go to $FUZZ_BUILD/corpus/<target>/, and a
# crashing input to $FUZZ_BUILD/artifacts/. Every committed input is run first, so a regression
# fails at once. Exits non-zero when any target finds a fault.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${FUZZ_BUILD:-$SOURCE_DIR/build-fuzz}
# Absolute: the targets that read files by name work in a directory of their own.
mkdir -p "$BUILD_DIR" && BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
SECONDS_EACH=${FUZZ_SECONDS:-15}
RUNS=${FUZZ_RUNS:--1}
JOBS=${FUZZ_JOBS:-8}

CC=clang CXX=clang++ cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DGALEPLOT_FUZZ=ON -DGALEPLOT_TESTS=OFF \
  -DGALEPLOT_BENCH=OFF -DGALEPLOT_WINDOW=OFF -DGALEPLOT_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target fuzz_targets >/dev/null

DATA=$SOURCE_DIR/data
# Seeds from the shipped files, each target's input in its own form.
seed_from_data() {
  local target=$1 out=$2
  case $target in
  storm_file_fuzz | report_distances_fuzz) cp "$DATA"/*.STM "$out"/ ;;
  catalogue_fuzz) cp "$DATA/MAPS.DAT" "$out"/ ;;
  outline_fuzz)
    # One byte picks the chart width, then the outline: the smallest whole, the others' heads.
    local width=0
    for llc in "$DATA"/*.LLC; do
      { printf "\\$(printf %03o $((width % 6)))"; head -c 6000 "$llc" | sed '$d'; } >"$out/$(basename "$llc")"
      width=$((width + 1))
    done
    { printf '\001'; cat "$(ls -S "$DATA"/*.LLC | tail -1)"; } >"$out/smallest-whole.LLC" ;;
  picture_strip_fuzz) cp "$(ls "$DATA"/*.IMG | head -1)" "$(ls "$DATA"/*.PIM | head -1)" "$out"/ ;;
  station_fuzz) cp "$DATA/STATION.DAT" "$out"/ ;;
  coast_file_fuzz) cp "$DATA/COASTC.DAT" "$out"/ ;;
  cone_fuzz) cp "$DATA/CONE.DAT" "$out"/ ;;
  *) ;;
  esac
}

max_len() {
  case $1 in
  picture_strip_fuzz | coast_file_fuzz) echo 40000 ;;
  outline_fuzz) echo 20000 ;;
  storm_file_fuzz | report_distances_fuzz) echo 12000 ;;
  station_fuzz) echo 8192 ;;
  hurdat2_import_fuzz | history_fuzz) echo 8192 ;;
  advisory_fuzz | atcf_fuzz | rss_feed_fuzz) echo 16384 ;;
  key_script_fuzz) echo 2048 ;;
  strokefont_fuzz) echo 512 ;;
  *) echo 4096 ;;
  esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$SOURCE_DIR"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

mkdir -p "$BUILD_DIR/artifacts"
failed=()
for target in "${targets[@]}"; do
  work="$BUILD_DIR/corpus/$target"
  seeds="$SOURCE_DIR/tests/fuzz_corpus/$target"
  mkdir -p "$work" "$seeds"
  seed_from_data "$target" "$work"
  echo "== $target: ${SECONDS_EACH}s"
  log="$BUILD_DIR/$target.log"
  if "$BUILD_DIR/fuzz/$target" "$work" "$seeds" -max_total_time="$SECONDS_EACH" -runs="$RUNS" \
    -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD_DIR/artifacts/$target-" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done|INITED' "$log" | tr '\n' ' '
    echo
  else
    failed+=("$target")
    grep -E -A30 'ERROR:|runtime error|==ERROR|deadly signal|Test unit written' "$log" | head -60
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FUZZ FAILED: ${failed[*]} (inputs in $BUILD_DIR/artifacts/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean"
