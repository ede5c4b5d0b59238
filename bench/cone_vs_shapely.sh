#!/usr/bin/env bash
# `galeplot export` of a storm with a five-day forecast (its cone of days 1 to 3 and of days 1 to
# 5), as whole processes beside a short Python script with shapely building the same cone
# (bench/cone_shapely.py: the same circles, the convex hull of each two, their union, written as
# GeoJSON), in paired rounds (bench/paired_runs.py). Also the export of the storm alone, so that
# what the forecast adds shows. Prints the medians, the ratio and the goals.
#
#   bench/cone_vs_shapely.sh GALEPLOT_BINARY [RUNS]
#
# The forecast is NHC's advisory 25 of Laura (2020), as import-advisory writes it from the
# forecast/advisories 18 to 25; its cone has the 2020 season's radii. Needs Debian's
# python3-shapely (./scripts/install-deps.sh --with-bench). Build the binary optimised: cmake
# --preset release && cmake --build build-release.
set -euo pipefail

galeplot=$(realpath "${1:?usage: cone_vs_shapely.sh GALEPLOT_BINARY [RUNS]}")
runs=${2:-100}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/LAURA20.STM" <<'EOF'
"082420",900,20.8,78.9,63,1000,"","173NE000SW"
"082420",1500,21.2,80.6,58,1002,"","173NE000SW"
"082420",2100,21.7,82.2,58,1001,"","173NE000SW"
"082520",300,22.7,84,63,996,"","173NE000SW"
"082520",900,22.9,85.7,63,995,"","173NE035SW"
"082520",1500,23.7,87,75,990,"046NE000SW","173NE069SW"
"082520",2100,24.7,88.3,81,990,"046NE000SW","173NE069SW"
"082620",300,25.2,89.5,92,978,"046NE000SW","173NE069SW"
EOF
cat >"$work/LAURA20.FCT" <<'EOF'
storm,advisory,issued,hour,valid,latitude_n,longitude_w,wind_mph,status,ne34_mi,se34_mi,sw34_mi,nw34_mi,ne50_mi,se50_mi,sw50_mi,nw50_mi,ne64_mi,se64_mi,sw64_mi,nw64_mi
AL132020,25,2020-08-26T03:00Z,0,2020-08-26T03:00Z,25.2,89.5,92,,173,161,69,104,69,69,35,69,46,46,0,46
AL132020,25,2020-08-26T03:00Z,12,2020-08-26T12:00Z,26.5,91.4,109,,173,161,69,115,69,69,35,69,46,35,29,46
AL132020,25,2020-08-26T03:00Z,24,2020-08-27T00:00Z,28.7,93.1,121,,161,150,69,115,69,69,46,69,46,35,35,46
AL132020,25,2020-08-26T03:00Z,36,2020-08-27T12:00Z,31.2,93.8,81,INLAND,92,92,58,58,69,69,35,35,23,23,0,0
AL132020,25,2020-08-26T03:00Z,48,2020-08-28T00:00Z,33.7,93.6,46,INLAND,92,92,46,46,,,,,,,,
AL132020,25,2020-08-26T03:00Z,60,2020-08-28T12:00Z,36,92.3,35,INLAND,,,,,,,,,,,,
AL132020,25,2020-08-26T03:00Z,72,2020-08-29T00:00Z,37.2,89.5,29,INLAND,,,,,,,,,,,,
AL132020,25,2020-08-26T03:00Z,96,2020-08-30T00:00Z,38,78,35,POST-TROP/EXTRATROP,,,,,,,,,,,,
AL132020,25,2020-08-26T03:00Z,120,2020-08-31T00:00Z,42,65,40,POST-TROP/EXTRATROP,,,,,,,,,,,,
EOF
sed -i 's/$/\r/' "$work/LAURA20.STM" "$work/LAURA20.FCT" # the files' CR LF line ends

# Debian's python3-shapely is installed for the system's python3, which another python3 earlier
# on the PATH may hide.
python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import shapely' 2>/dev/null; then
    python=$(command -v "$candidate")
    break
  fi
done

names=(export-with-cone export-storm-alone)
commands=(
  "'$galeplot' export LAURA20.STM --forecast LAURA20.FCT --format geojson --out cone.json"
  "'$galeplot' export LAURA20.STM --format geojson --out storm.json"
)
if [ -n "$python" ]; then
  names+=(shapely-cone)
  commands+=("'$python' '$here/bench/cone_shapely.py' LAURA20.FCT '$here/data/CONE.DAT' shapely.json")
else
  echo "shapely is not installed: timing galeplot alone (apt-get install python3-shapely to compare)"
fi
arguments=()
for i in "${!names[@]}"; do
  arguments+=("${names[$i]}" "$work" "${commands[$i]}")
done
report=$(python3 "$here/bench/paired_runs.py" "$runs" "${arguments[@]}")
grep -v '^result ' <<<"$report"
median() { awk -v name="$1" '$1 == "result" && $2 == name { print $3 }' <<<"$report"; }

echo "the cone: $(grep -o '"days":"1-[35]"' "$work/cone.json" | tr '\n' ' ')written to cone.json"
with=$(median export-with-cone)
echo "goals: export with a five-day cone <= 5 ms ($with ms)${python:+, at least 20 times faster than shapely ($(awk -v s="$(median shapely-cone)" -v g="$with" 'BEGIN { printf "%.0f", s / g }') times)}"
