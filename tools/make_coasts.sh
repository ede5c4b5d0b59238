#!/usr/bin/env bash
# Regenerates the coast files the maps read (COASTC.DAT, COASTL.DAT, COASTI.DAT, COASTH.DAT,
# COASTF.DAT) from the GSHHG shorelines and WDBII borders through GMT (Debian: gmt,
# gmt-gshhg-low/high/full), and checks each against GMT's own land mask.
#
#   tools/make_coasts.sh BUILD_DIR [OUT_DIR [WORK_DIR [LETTERS]]]
#
# OUT_DIR defaults to data/. GMT's output is kept in WORK_DIR when one is given, else in a
# temporary directory. LETTERS picks resolutions (default "c l i h f").
#
# BUILD_DIR holds the coast_builder tool (cmake --build BUILD_DIR --target coast_builder).
# GMT gives lon/lat text of each resolution over the region its plan gives; coast_builder joins
# and closes the shorelines, puts them and the borders on the resolution's grid and writes the
# file; then it reads the file back through the program's reader and compares land and water
# with grdlandmask on a grid of about a million points. The same GSHHG and GMT give the same
# bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
builder=$(cd "${1:?usage: make_coasts.sh BUILD_DIR [OUT_DIR [WORK_DIR [LETTERS]]]}" && pwd)/coast_builder
out=${2:-$here/data}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -n "${3:-}" ]; then
  mkdir -p "$3"
  work=$(cd "$3" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
letters=${4:-c l i h f}
cd "$work" # GMT leaves its gmt.history in the working directory

"$builder" plan > "$work/plan"
while read -r res region; do
  case " $letters " in *" $res "*) ;; *) continue ;; esac
  # Shorelines of every level (coast, lakes, islands in lakes, ponds), cut at GSHHG's bins and
  # at the region's edge; national borders (-N1) and those of states and provinces (-N2).
  gmt coast "$region" -D"$res" -W -M > "$work/$res.shore"
  gmt coast "$region" -D"$res" -N1 -M > "$work/$res.national"
  gmt coast "$region" -D"$res" -N2 -M > "$work/$res.states"
  "$builder" file "$res" "$work" "$out"
  # Land 1 (islands in lakes too), ocean, lakes and ponds 0, at the centres of about a million
  # cells, one byte each, north row first.
  gmt grdlandmask "$region" -I1000+n/1000+n -r -D"$res" -N0/1/0/1/0 -G"$work/$res.nc"
  { echo "1000 1000"; gmt grd2xyz "$work/$res.nc" -ZTLc; } > "$work/$res.mask"
  "$builder" check "$res" "$out" "$work"
done < "$work/plan"
