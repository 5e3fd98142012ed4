#!/usr/bin/env bash
# End-to-end test of the window under a real window manager: Xvfb 1920 x 1200 with Openbox.
#   PROGRAM --scale 3   opens at scale 2 (scale 3 would not fit), wholly on the screen with its
#                       title bar; the View menu's offer is tested on offscreen;
#   F11                 full screen in the window manager's full-screen state: no title bar,
#                       the picture covers the whole screen; Escape comes back;
#   two more starts     at scale 1 (--scale held for its run only), centred, in the same place
#                       both times (no creep of the place from run to run).
#   xvfb_openbox_e2e.sh BIN_DIR PROGRAM SEND_CLOSE
# Exit 77 (skipped) when Xvfb, Openbox, xdotool, xprop or the close helper is missing.
set -u
bin_dir=$1
program=$2
send_close=${3:-}

source "$(dirname "$0")/xvfb_support.sh"
require_tools Xvfb openbox xdotool xprop
require_close_helper "$send_close"

mkdir "$work/run"
cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$work/run"/ 2>/dev/null
[ -x "$bin_dir/$program" ] || fail "$bin_dir/$program does not exist"

screen_width=1920
screen_height=1200
start_xvfb ${screen_width}x${screen_height}
export SDL_AUDIODRIVER=dummy
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
trap 'kill $openbox_pid 2>/dev/null; cleanup' EXIT
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

# The window's frame as the window manager draws it: left, top, right, bottom extents.
frame_extents() {
  xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' '
}
# The window once Openbox has framed and placed it (a loaded machine may show it first).
start() {
  (cd "$work/run" && exec "$bin_dir/$program" "$@" 2>> "$work/stderr" >> "$work/stdout") &
  program_pid=$!
  await_window
  for _ in $(seq 100); do
    [ -n "$(frame_extents)" ] && break
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

start --scale 3
[ "$WIDTH" -eq 1150 ] || fail "--scale 3 on a 1920 x 1200 screen gave a window $WIDTH wide"
IFS=, read -r left top right bottom <<< "$(frame_extents)"
[ -n "$top" ] || fail "Openbox gave the window no frame"
[ $((Y - top)) -ge 0 ] || fail "the title bar is off the screen (window at $X,$Y, frame top $top)"
[ $((Y + HEIGHT + bottom)) -le "$screen_height" ] || fail "the window leaves the screen at the bottom"

xdotool windowfocus --sync "$window"
xdotool key F11
sleep 1
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
  fail "F11 did not put the window in the full-screen state"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$screen_width,$screen_height" ] ||
  fail "full screen is $WIDTH x $HEIGHT at $X,$Y"
xdotool key Escape
sleep 1
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
  fail "Escape did not leave full screen"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1150 ] || fail "after full screen the window is $WIDTH wide"
close_and_wait

places=()
for run in 1 2; do
  start
  [ "$WIDTH" -eq 575 ] || fail "start $run is $WIDTH wide: --scale 3 was remembered"
  places+=("$X,$Y")
  centre_x=$(((screen_width - WIDTH) / 2))
  [ $((X - centre_x)) -le 2 ] && [ $((centre_x - X)) -le 2 ] || fail "start $run is at $X,$Y, not centred"
  close_and_wait
done
[ "${places[0]}" = "${places[1]}" ] || fail "the window moved from ${places[0]} to ${places[1]} between starts"

grep -v "^QStandardPaths" "$work/stderr" > "$work/errors" || true
[ -s "$work/errors" ] && fail "error output"
echo "ok: $program under Openbox: scale 2 for --scale 3, full screen by the window manager, centred at ${places[0]} twice"
