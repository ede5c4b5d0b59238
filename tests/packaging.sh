# What the package installs beside the program, as the build writes it (build/packaging/):
# the manual page read as lintian reads it and covering every subcommand and option that
# --help shows, the bash completion answering a table of command lines, the desktop entry, and
# the icons at their sizes; and the README's picture, which must be what plot draws.
set -u
galeplot=$(realpath "${1:?usage: packaging.sh <galeplot binary> <source dir>}")
source_dir=$(realpath "${2:?usage: packaging.sh <galeplot binary> <source dir>}")
out=$(dirname "$galeplot")/packaging
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# ---- the manual page
manual=$out/galeplot.1
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" \
  > /dev/null 2> "$work/man.err"
[ -s "$work/man.err" ] && { fail "man warns about the manual page"; cat "$work/man.err"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS SUBCOMMANDS KEYS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -qx ".SH $section" "$manual" || fail "the manual has no section $section"
done
subcommands=$("$galeplot" --help | sed -n 's/^  galeplot \([a-z0-9-]*\) .*/\1/p; s/^  galeplot \([a-z0-9-]*\)$/\1/p')
[ -n "$subcommands" ] || fail "--help lists no subcommands"
for command in $subcommands; do
  grep -qxF ".SS ${command//-/\\-}" "$manual" || fail "the manual leaves out $command"
  for option in $("$galeplot" "$command" --help | sed '/^$/q' | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual leaves out $command's $option"
  done
done
for key in 1 2 3 4 5 6 7 8 Q D S K L H E C B F11 F12; do
  grep -qx "\\\\fB$key\\\\fR" "$manual" || fail "the manual leaves out the key $key"
done

# ---- the completion: the words typed, the answer wanted
mkdir "$work/files" "$work/files/charts"
touch "$work/files/storm.stm"
cd "$work/files" || exit 1
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _galeplot
           [ ${#COMPREPLY[@]} -gt 0 ] && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$out/galeplot.bash-completion" "$@"
}
check_completion() { # the answer wanted, then the words (the last the one being completed)
  local want=$1 got
  shift
  got=$(complete_line "$@")
  [ "$got" = "$want" ] || fail "completing '$*' gave '$got', not '$want'"
}
all=$(printf "%s\n" $subcommands | sort | tr "\n" " ")
check_completion "$all" galeplot ""
check_completion "plot plot-history " galeplot pl
check_completion "--names --notes " galeplot plot storm.stm --n
check_completion "geojson kml " galeplot export storm.stm --format ""
check_completion "date distance " galeplot history --sort d
check_completion "off on " galeplot plot storm.stm --skip ""
check_completion "charts " galeplot plot storm.stm --data ""
check_completion "" galeplot plot storm.stm --scale ""
check_completion "charts storm.stm " galeplot plot ""
check_completion "--headless --help " galeplot --he
check_completion "charts storm.stm " galeplot --headless --keys ""
check_completion "--archive " galeplot season --arc
# A file or folder name with a blank, or a character the shell expands, is one answer as it is.
mkdir "$work/blank" "$work/blank/My Storms"
touch "$work/blank/my storm.stm" "$work/blank/*"
for words in "plot my" "plot --out my" "plot --data My" "--headless --keys my"; do
  read -ra typed <<< "$words"
  got=$(cd "$work/blank" && bash -c 'source "$1"; shift; COMP_WORDS=(galeplot "$@"); COMP_CWORD=$#
          _galeplot; printf "%s|" "${COMPREPLY[@]}"' _ "$out/galeplot.bash-completion" "${typed[@]}")
  case ${typed[-1]} in my) want="my storm.stm|" ;; *) want="My Storms|" ;; esac
  [ "$got" = "$want" ] || fail "completing 'galeplot $words' gave '$got', not '$want'"
done
got=$(cd "$work/blank" && bash -c 'source "$1"; COMP_WORDS=(galeplot plot "*"); COMP_CWORD=2
        _galeplot; printf "%s|" "${COMPREPLY[@]}"' _ "$out/galeplot.bash-completion")
[ "$got" = "*|" ] || fail "completing 'galeplot plot *' gave '$got', not '*|'"

# ---- the desktop entry and the icons
desktop=$source_dir/packaging/galeplot.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=galeplot %F' "$desktop" && grep -qx 'Icon=galeplot' "$desktop" ||
  fail "the desktop entry starts another program or shows another icon"
for size in 48 64 128 256; do
  icon=$out/galeplot-$size.png
  # A PNG's width and height: the 4-byte numbers after its signature and IHDR's header.
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width x $height" = "$size x $size" ] || fail "galeplot-$size.png is $width x $height"
done

# ---- the README's picture: the example storm as plot draws it, under the storm's own name
# (regenerate it with a copy of data/EXAMPLE.STM named HUGO.STM: galeplot plot HUGO.STM --out
# docs/hugo-1989.png)
cp "$source_dir/data/EXAMPLE.STM" "$work/HUGO.STM"
(cd "$work" && "$galeplot" plot HUGO.STM --out hugo.png > /dev/null) || fail "plot of the README's storm"
cmp -s "$work/hugo.png" "$source_dir/docs/hugo-1989.png" ||
  fail "docs/hugo-1989.png is no longer what plot draws of the example storm"

[ "$failures" = 0 ]
