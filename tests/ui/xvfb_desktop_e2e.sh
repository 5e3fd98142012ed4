#!/usr/bin/env bash
# End-to-end test of the desktop additions under Xvfb: start one program as
#   PROGRAM --scale 2 demo.cas
# check the window is twice its size, type RUN and see the demo's picture, take a screenshot with
# F12, enter full screen with F11 and leave it with Escape, move the window, close it, and start
# again without options: the window opens at scale 1 (--scale holds for its run only) and
# centred, not where it was left.
#   xvfb_desktop_e2e.sh BIN_DIR PROGRAM SEND_CLOSE
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or the close helper is missing.
set -u
bin_dir=$1
program=$2
send_close=${3:-}

source "$(dirname "$0")/xvfb_support.sh"
require_tools Xvfb xdotool import convert identify
require_close_helper "$send_close"

mkdir "$work/run"
cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$bin_dir/demo.cas" "$work/run"/ 2>/dev/null
[ -x "$bin_dir/$program" ] || fail "$bin_dir/$program does not exist"

screen_width=1920
screen_height=1200
start_xvfb ${screen_width}x${screen_height}
export SDL_AUDIODRIVER=dummy

start() {
  (cd "$work/run" && exec "$bin_dir/$program" "$@" 2>> "$work/stderr" >> "$work/stdout") &
  program_pid=$!
  await_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

start --scale 2 demo.cas
[ "$WIDTH" -ge 1150 ] || fail "the window at scale 2 is $WIDTH pixels wide"
menu=$((HEIGHT - 1088))
[ "$menu" -ge 0 ] || fail "the window at scale 2 is $HEIGHT pixels high"
first_x=$X
xdotool windowfocus --sync "$window"
press r u n Return
sleep 2
import -window root "$work/demo.png"
# The demo draws sixteen nested frames, one per colour: at scale 2 the picture is 1024 x 960.
colours=$(convert "$work/demo.png" -crop "1024x960+$((X + 64))+$((Y + menu + 64))" +repage -unique-colors -format "%w" info:)
[ "$colours" -ge 14 ] || fail "RUN drew only $colours colours in the picture"

xdotool key F12
sleep 0.5
shot=$(cd "$work/run" && ls kestrel8-*.png 2>/dev/null | head -n1)
[ -n "$shot" ] || fail "F12 wrote no screenshot"
size=$(identify -format "%m %wx%h" "$work/run/$shot")
[ "$size" = "PNG 576x544" ] || fail "the screenshot is $size"
xdotool getwindowname "$window" | grep -q "screenshot" && fail "the title names the screenshot"

xdotool key F11
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$screen_width,$screen_height" ] ||
  fail "full screen is $WIDTH x $HEIGHT at $X,$Y"
xdotool key Escape
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -ge 1150 ] && [ "$X" -eq "$first_x" ] || fail "after Escape the window is $WIDTH wide at $X,$Y"

xdotool windowmove --sync "$window" 100 60
sleep 0.5
close_and_wait

start
[ "$WIDTH" -lt 1150 ] || fail "the second start is $WIDTH pixels wide: --scale 2 was remembered"
centre_x=$(((screen_width - WIDTH) / 2))
[ "$X" -ge $((centre_x - 1)) ] && [ "$X" -le $((centre_x + 1)) ] && [ "$Y" -ne 60 ] ||
  fail "the second start is at $X,$Y, not centred"
close_and_wait

grep -v "^QStandardPaths" "$work/stderr" > "$work/errors" || true
[ -s "$work/errors" ] && fail "error output"
echo "ok: $program at scale 2 ran the demo, took $shot, filled the screen and came back centred"
