#!/usr/bin/env bash
# The Debian package as a new user meets it, on a brand-new Debian 12 root (CI runs it as
#   ../shared/tools/fresh-debian-check scripts/check-package.sh
# from the project's root, as root): make deb, apt-get install of the package, then, as a user
# of its own in its home folder, a plot of the installed example that equals the build tree's,
# headless runs of key scripts equal to the golden traces, the manual page, the completion, the
# desktop entry and its icons in place; and apt-get remove leaves no file of the package.
set -uo pipefail
cd "$(dirname "$0")/.."
failures=0
fail() { echo "check-package: FAIL: $*"; failures=$((failures + 1)); }
step() { echo "check-package: $*"; }
[ "$(id -u)" -eq 0 ] || { echo "check-package: run it as root (it installs the package)" >&2; exit 2; }

step "make deb"
make deb JOBS="${JOBS:-4}" || { echo "check-package: make deb failed" >&2; exit 1; }
deb=$(ls galeplot_*_amd64.deb) || exit 1
step "lintian's errors and warnings"
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

# The build tree's program, for the picture the installed one must equal.
cmake -S . -B build -DGALEPLOT_TESTS=OFF -DGALEPLOT_BENCH=OFF > /dev/null &&
  cmake --build build -j "${JOBS:-4}" --target galeplot > /dev/null ||
  { echo "check-package: the build tree's program did not build" >&2; exit 1; }
shared=$(mktemp -d)
chmod 755 "$shared"
(cd "$shared" && "$OLDPWD/build/galeplot" plot "$OLDPWD/data/EXAMPLE.STM" --out tree.png > /dev/null) ||
  fail "the build tree's plot"
cp tests/golden/chart_plot.* tests/golden/tutorial.* "$shared"/
chmod -R a+rX "$shared"

step "apt-get install ./$deb"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" > /dev/null || { echo "check-package: the package did not install" >&2; exit 1; }
mapfile -t owned < <(dpkg -L galeplot)

step "as a user in the home folder"
id tracker > /dev/null 2>&1 || useradd -m tracker
as_user() { runuser -u tracker -- env -i HOME=/home/tracker PATH=/usr/bin:/bin LANG=C.UTF-8 bash -c "cd ~ && $1"; }
[ "$(as_user 'command -v galeplot')" = /usr/bin/galeplot ] || fail "galeplot is not /usr/bin/galeplot"
as_user "galeplot plot /usr/share/galeplot/EXAMPLE.STM --out x.png" || fail "plot from the home folder"
cmp -s /home/tracker/x.png "$shared/tree.png" || fail "the installed plot differs from the build tree's"
# A PDF map has its streams deflated at zlib's fastest level (each stream's zlib header 78 01,
# not the default's 78 9c): Cairo binds the program's own deflateInit_ before zlib's.
as_user "galeplot plot /usr/share/galeplot/EXAMPLE.STM --map --size 800x600 --out x.pdf" > /dev/null ||
  fail "a PDF map from the home folder"
levels=$(od -An -tx1 -v /home/tracker/x.pdf | tr -d ' \n' | grep -o '73747265616d0a....' | cut -c15-)
grep -q 7801 <<<"$levels" && ! grep -q 789c <<<"$levels" ||
  fail "the installed PDF map is not deflated at zlib's fastest level"
# The tutorial reads the example from the installed data; chart_plot loads a storm of the user's
# own, a copy of the example in the home folder (storms are loaded from the working directory).
for script in tutorial chart_plot; do
  [ "$script" = chart_plot ] && as_user "cp /usr/share/galeplot/EXAMPLE.STM ."
  as_user "galeplot --headless --keys $shared/$script.keys --trace $script.trace --clock '09-01-1989 12:00:00'" ||
    fail "the headless run of $script.keys"
  cmp -s "/home/tracker/$script.trace" "$shared/$script.trace" ||
    { fail "the headless run of $script.keys differs from its golden trace"; diff "$shared/$script.trace" "/home/tracker/$script.trace" | head -20; }
done
grep -q '^--- graphics' /home/tracker/chart_plot.trace || fail "chart_plot drew no chart"
[ "$(as_user 'man -w galeplot')" = /usr/share/man/man1/galeplot.1.gz ] || fail "man -w galeplot"
completion=/usr/share/bash-completion/completions/galeplot
got=$(as_user "source $completion; COMP_WORDS=(galeplot pl); COMP_CWORD=1; _galeplot; echo \${COMPREPLY[*]}")
[ "$got" = "plot plot-history" ] || fail "the completion of 'galeplot pl' gave '$got'"
desktop-file-validate /usr/share/applications/galeplot.desktop || fail "the desktop entry"
for size in 48 64 128 256; do
  [ -s "/usr/share/icons/hicolor/${size}x${size}/apps/galeplot.png" ] || fail "no ${size}x${size} icon"
done
[ -s /usr/share/doc/galeplot/copyright ] && grep -q 'LGPL-3+' /usr/share/doc/galeplot/copyright &&
  grep -q 'CC-BY-4.0' /usr/share/doc/galeplot/copyright || fail "the copyright file"

step "apt-get remove galeplot"
apt-get remove -y -qq galeplot > /dev/null || fail "apt-get remove"
for path in "${owned[@]}"; do
  [ "$path" = /. ] || [ ! -e "$path" ] && continue
  # Only folders other packages share may stay (/usr/share/man, /usr/share/icons, ...).
  if [ -d "$path" ] && dpkg -S "$path" > /dev/null 2>&1; then continue; fi
  fail "$path stayed after apt-get remove"
done
rm -rf "$shared"

[ "$failures" -eq 0 ] && step "all checks passed"
[ "$failures" -eq 0 ]
