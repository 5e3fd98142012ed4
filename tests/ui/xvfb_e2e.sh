#!/usr/bin/env bash
# End-to-end test of one desktop program under Xvfb: start it on the free firmware, type a
# command, check the screen shows what it draws, open a menu and close it with Escape and type
# on, choose a menu item, close the window, and
# require exit status 0 and no error output.
#   xvfb_e2e.sh BIN_DIR PROGRAM SEND_CLOSE
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or the close helper is missing.
set -u
bin_dir=$1
program=$2
send_close=${3:-}

source "$(dirname "$0")/xvfb_support.sh"
require_tools Xvfb xdotool import convert
require_close_helper "$send_close"

# The program reads its ROM files from the working directory: a private copy of the firmware.
cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$work"/ 2>/dev/null
[ -x "$bin_dir/$program" ] || fail "$bin_dir/$program does not exist"

start_xvfb 1024x768
export SDL_AUDIODRIVER=dummy

(cd "$work" && exec "$bin_dir/$program" 2> "$work/stderr" > "$work/stdout") &
program_pid=$!

await_window

# The window's client area (below the menu bar) is 575 x 544; the picture starts 32 px in.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 544))
px=$((X + 32))
py=$((Y + menu + 32))
shot() { import -window root "$work/$1.png"; }
colours_in_picture() {
  convert "$work/$1.png" -crop "512x480+$px+$py" +repage -unique-colors -format "%w" info:
}

xdotool windowfocus --sync "$window"
press b o r d e r space 1 2 Return
# A typing tool's quick taps, several within one 40 ms slice, reach the machine in order too.
xdotool type --delay 12 "mode 16"
xdotool key Return
sleep 1.5
shot after_command
# BORDER 12 is bright red around the picture (left border strip or the whole client area).
border=$(pixel after_command $((X + 20)) $((py + 100)))
[ "$border" = "255,0,0" ] || fail "border after BORDER 12 is $border, not 255,0,0"
colours=$(colours_in_picture after_command)
[ "$colours" -ge 8 ] || fail "MODE 16 drew only $colours colours in the screen area"

# A menu opened with the mouse and closed with Escape leaves the keys with the machine: the
# next command reaches the TVC (and Enter does not open the menu again).
xdotool mousemove $((X + 20)) $((Y + menu / 2)) click 1
sleep 0.5
xdotool key Escape
sleep 0.3
# (The first key after the menu closes is sometimes not seen: a blank goes first.)
press space b o r d e r space 0 Return
sleep 1
shot after_menu
border=$(pixel after_menu $((X + 20)) $((py + 100)))
[ "$border" = "0,0,0" ] || fail "after a menu closed with Escape, BORDER 0 left the border $border"

# F10 opens the menu bar's entries as a menu; Up wraps round to the last, the Help command, and
# Enter shows the help panel over the client area.
xdotool key F10
sleep 0.4
xdotool key Up
sleep 0.2
xdotool key Return
sleep 0.5
shot after_help
panel=$(pixel after_help $((X + 100)) $((Y + menu + 510)))
[ "$panel" = "0,0,96" ] || fail "the help panel is not shown (pixel $panel)"

"$send_close" "$window"
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  fail "the program did not end after its window was closed"
fi
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
if [ -s "$work/stderr" ]; then
  fail "error output"
fi
echo "ok: $program typed, drew, showed help and ended with status 0"
