# What the window tests share: the tools they need, their run under Xvfb, a scratch directory
# holding the shipped data, and helpers that start the window, type into it, ask it to close,
# take its pictures and compare them with the headless rendering of the same keys.
#
# A test script sources this file with its own arguments (<galeplot binary> <source dir>):
#   source "$(dirname "$0")/support/xvfb_window.bash" "$@"
#   [[ -n $XVFB_SERVER ]] || { under_xvfb "-screen 0 1280x1024x24"; exit; }
# under_xvfb runs the script again under a new Xvfb server started with those arguments; in
# that run XVFB_SERVER holds them. A script may call it more than once, for several screens.
set -u

binary=$(realpath "${1:?usage: $(basename "$0") <galeplot binary> <source dir>}")
source_dir=$(realpath "${2:?usage: $(basename "$0") <galeplot binary> <source dir>}")
close_tool="$(dirname "$binary")/x_close_request"
drop_tool="$(dirname "$binary")/x_drop_files"
XVFB_SERVER=${GALEPLOT_XVFB_SERVER:-}
clock="09-01-1989 12:00:00"
time_mask="576,0 639,15" # the clock of the menu's title row runs on in the window
# A few pixels may differ where the stretched picture is sampled back; a changed character
# changes far more.
limit=40
storm_answers="0901 1800 25.4 57.5 95 976 060NE 040 150NE 100"
# Start storm HUGO with one observation, confirm it, end the entry: the storm is not saved.
storm_keys="1HUGO{ENTER}$(printf '%s{ENTER}' $storm_answers)YE{ENTER}"

if [[ -z $XVFB_SERVER ]]; then
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed, the window test cannot run"
      exit 0
    fi
  done
  for tool in import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAIL: ImageMagick's $tool is needed to compare the window with the headless picture"
      exit 1
    fi
  done
  for tool in "$close_tool" "$drop_tool"; do
    if [[ ! -x $tool ]]; then
      echo "FAIL: $tool is not built (it needs the X11 headers, libx11-dev)"
      exit 1
    fi
  done
fi

under_xvfb() { # server arguments
  echo "--- under Xvfb $1"
  timeout 180 xvfb-run -a -s "$1" env GALEPLOT_XVFB_SERVER="$1" bash "$0" "$binary" "$source_dir"
}

# The client area of a window on the screen, as WIDTH HEIGHT X Y (its frame left out).
client_area() { # window id
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print w, h, x, y}'
}

# ---- from here on under Xvfb ----------------------------------------------------------------
work=""
window_pid=""
keep_work=""
if [[ -n $XVFB_SERVER ]]; then
  work=$(mktemp -d)
  if [[ -d "$source_dir/data" ]]; then
    cp -r "$source_dir/data/." "$work/"
  fi
  cd "$work" || exit 1
fi
cleanup() {
  if [[ -n "$window_pid" ]] && kill -0 "$window_pid" 2>/dev/null; then
    kill -KILL "$window_pid" 2>/dev/null
  fi
  if [[ -n "$work" ]]; then
    if [[ -n "$keep_work" || -n "${GALEPLOT_KEEP_WORK:-}" ]]; then
      echo "pictures and logs kept in $work"
    else
      rm -rf "$work"
    fi
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  keep_work=1
  if [[ -f "$work/window.log" ]]; then
    echo "--- window output:"
    cat "$work/window.log"
  fi
  exit 1
}

export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# Under AddressSanitizer the X11 and D-Bus libraries SDL loads leave allocations at exit that
# are not ours; the window runs without leak checking (the headless runs keep it).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Headless pictures of the screens the window should show: NAME.png and NAME-masked.png.
headless_picture() { # keys name
  printf '%s' "$1" >"keys-$2.txt"
  timeout 60 "$binary" --headless --keys "keys-$2.txt" --clock "$clock" --trace "trace-$2.txt" \
    --last-screen "$2.png" || fail "the headless run of '$1' failed"
  [[ -f "$2.png" ]] || fail "the headless run of '$1' wrote no picture"
  tail -n 1 "trace-$2.txt" | grep -qx -- '--- end of keys' ||
    fail "the trace of '$1' does not end with its keys"
  mask "$2.png" "$2-masked.png"
}

# The storm of storm_keys as menu 2 saves it, from a headless run of the same keys: saved.stm.
save_storm_headless() {
  printf '%s' "${storm_keys}2" >keys-saved.txt
  timeout 60 "$binary" --headless --keys keys-saved.txt --clock "$clock" ||
    fail "the headless run that saves the storm failed"
  mv HUGO.STM saved.stm || fail "the headless run saved no HUGO.STM"
}

# Starts the window (its output in window.log), with the environment given as NAME=VALUE words
# and the files given after --, and waits until it shows and has had time to draw the title
# picture and pass the error trap's pause; keys typed meanwhile would wait in the queue.
start_window() { # [NAME=VALUE...] [-- FILE...]
  local environment=()
  while (($# > 0)) && [[ $1 != -- ]]; do
    environment+=("$1")
    shift
  done
  (($# > 0)) && shift
  env "${environment[@]}" "$binary" --clock "$clock" "$@" >window.log 2>&1 &
  window_pid=$!
  window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALEPLOT( - .*)?$' |
    head -n 1)
  [[ -n "$window_id" ]] || fail "no window appeared"
  xdotool windowfocus --sync "$window_id" 2>/dev/null || xdotool windowfocus "$window_id"
  sleep 2
}

type_keys() { # characters, one key each
  local keys=$1
  for ((i = 0; i < ${#keys}; i++)); do
    xdotool key --delay 50 "${keys:i:1}"
    sleep 0.3
  done
  sleep 0.5
}

# The keys of storm_keys, typed into the window: storm HUGO entered and not saved.
type_storm() {
  xdotool type --delay 40 "1HUGO"
  for answer in $storm_answers; do
    xdotool key Return
    sleep 0.2
    xdotool type --delay 40 "$answer"
  done
  xdotool key Return
  sleep 0.5
  xdotool type --delay 40 "Y"
  sleep 0.5
  xdotool type --delay 40 "E"
  xdotool key Return
  sleep 1
}

# Whether the program ends within the time with the status wanted (default 0).
ends_within() { # seconds [status]
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$window_pid" 2>/dev/null && return 1
  wait "$window_pid"
  local status=$?
  window_pid=""
  ((status == ${2:-0})) || fail "the program ended with status $status, not ${2:-0}"
}

# Asks the window to close, as its close button would.
close_request() { "$close_tool" "$window_id" || fail "the close request could not be sent"; }
# Drops files on the window, as a file manager would.
drop_files() { "$drop_tool" "$window_id" "$@" || fail "the window did not take the drop of $*"; }
title() { xdotool getwindowname "$window_id"; }
# Waits up to 10 seconds for the title wanted.
title_becomes() { # title
  for _ in $(seq 50); do
    [[ $(title) == "$1" ]] && return 0
    sleep 0.2
  done
  return 1
}

# Answers the question the close raises, with Return (yes) or Escape (no). The question's
# window is found as the one that is new; its title is not one xdotool's name search reads.
answer_close_question() { # key
  local before after box=""
  before=$(xdotool search --onlyvisible --class '' | sort)
  close_request
  for _ in $(seq 50); do
    after=$(xdotool search --onlyvisible --class '' | sort)
    box=$(comm -13 <(echo "$before") <(echo "$after") | head -n 1)
    [[ -n "$box" ]] && break
    sleep 0.1
  done
  [[ -n "$box" ]] || fail "closing with unsaved storm data asked nothing"
  xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
  sleep 0.3
  xdotool key "$1"
}

mask() { convert "$1" -fill black -draw "rectangle $time_mask" "$2"; }
# The window's picture, scaled back to the console's size (640x400 text, 640x480 graphics),
# masked: NAME-screen.png as taken, NAME-masked.png to compare. With shot_region set (WxH+X+Y)
# the picture is that part of the whole screen instead, as the user sees it.
shot_region=""
window_shot() { # name [size]
  local size=${2:-640x400}
  if [[ -n $shot_region ]]; then
    import -window root "$1-root.png" || fail "no screenshot of the screen"
    convert "$1-root.png" -crop "$shot_region" +repage "$1-screen.png" || fail "cannot crop"
  else
    import -window "$window_id" "$1-screen.png" || fail "no screenshot of the window"
  fi
  convert "$1-screen.png" -sample "$size!" "$1-window.png" || fail "cannot scale the screenshot"
  mask "$1-window.png" "$1-masked.png"
}
differing() { compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# Takes shots until one matches the headless picture or 15 seconds pass (a slow machine may
# still be drawing); leaves the count of differing pixels of the last shot in $same.
shot_until_match() { # name reference [size]
  same=""
  for _ in $(seq 30); do
    window_shot "$1" "${3:-}"
    same=$(differing "$1-masked.png" "$2")
    [[ "$same" =~ ^[0-9]+$ ]] || fail "compare gave no pixel count: $same"
    ((same <= limit)) && return 0
    sleep 0.5
  done
  return 1
}
