#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing GALEPLOT need, when missing.
set -euo pipefail

# Each package and why it is needed:
#   build-essential cmake pkg-config    the compiler and the build
#   libsdl2-dev zlib1g-dev              the window and the PNG writer
#   console-setup-linux                 the console font compiled into the program
#   libgtest-dev libgmock-dev           the tests; libbenchmark-dev the benchmarks
#   xvfb xauth                          a virtual display for the window tests (xvfb-run needs xauth)
#   xfonts-base                         X core fonts: SDL's question box on closing is drawn with them
#   xdotool imagemagick x11-apps        typing into the window and taking its screenshots
#   x11-utils                           xwininfo: where the window is on the screen
#   evilwm                              a small window manager: the window tests' frame and F11
#   libx11-dev                          the window tests' close button (a WM_DELETE_WINDOW sender)
#   gdal-bin                            ogrinfo, the GIS reader the export tests read GeoJSON and
#                                       KML back with
#   libcairo2-dev libpango1.0-dev       the maps: Cairo draws them to PNG, SVG and PDF, Pango sets
#                                       their text (the headers; the libraries are opened at run
#                                       time)
#   fonts-dejavu-core                   DejaVu Sans, the maps' font
#   tzdata                              the time zones --tz letters a map's times in
#   libxml2-utils poppler-utils         xmllint, pdfinfo and pdftoppm: the map tests read the SVG
#                                       and the PDF back with them
#   libcurl4-openssl-dev                the downloads (follow, update-archive): libcurl's header at
#                                       build time, its library (libcurl4) opened at run time
#   libexpat1-dev                       the XML reader of NHC's RSS feed
#   ca-certificates                     the certificates HTTPS downloads are checked against
#   python3 openssl                     the download tests' web server on 127.0.0.1
#                                       (tests/support/feed_server.py) and its untrusted
#                                       certificate
#   man-db desktop-file-utils           the packaging tests: man reads the manual page as lintian
#                                       does, desktop-file-validate checks the desktop entry
#   gmt gmt-gshhg-low                   the coast generator's test regenerates the crude coast file
#                                       through GMT and compares it with the shipped one
#   libgeos-dev                         GEOS, which the tests hold the cone polygons to: valid, and
#                                       the union GEOS itself makes of the cone's hulls
packages=(
  build-essential cmake pkg-config
  libsdl2-dev zlib1g-dev
  console-setup-linux
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base xdotool imagemagick x11-apps x11-utils evilwm libx11-dev
  gdal-bin libgeos-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core tzdata libxml2-utils poppler-utils
  libcurl4-openssl-dev libexpat1-dev ca-certificates python3 openssl
  gmt gmt-gshhg-low
  man-db desktop-file-utils
)
# Optional sets:
#   --with-clang    for CI: clang and its fuzzer runtime (the Clang build and the fuzz
#                   targets) and clang-format (the format check)
#   --with-bench    the whole-process benchmarks in bench/: Python 3 runs the paired rounds, GNU
#                   time reads peak memory, GMT with the high-resolution shorelines and
#                   Ghostscript (which gmt psconvert runs) draw the comparison chart, the
#                   full-resolution shorelines the comparison maps of bench/maps/ may take, and
#                   shapely builds the comparison cone
#   --with-deb      make deb: dpkg-dev (dpkg-buildflags, and dpkg-shlibdeps, with which cpack
#                   finds the package's Depends), lintian (the package's check)
for option in "$@"; do
  case "$option" in
  --with-clang) packages+=(clang libclang-rt-14-dev clang-format) ;;
  --with-bench) packages+=(python3 time gmt gmt-gshhg-high gmt-gshhg-full ghostscript python3-shapely) ;;
  --with-deb) packages+=(dpkg-dev lintian) ;;
  *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
