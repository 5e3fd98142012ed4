#!/usr/bin/env bash
# End-to-end test of the Debugger window of one desktop program under Xvfb, on the free firmware:
# Options / Debugger opened from the keyboard (F10); the firmware's symbols loaded through the
# Symbols dialog; a breakpoint at the interrupt entry made from the keyboard stops the machine
# there, with its label in the window's title; Step over and Step into move on one instruction
# each, Continue stops at the next interrupt; then the main window closes
# the program with exit status 0 and no error output.
#   xvfb_debugger_e2e.sh BIN_DIR PROGRAM SEND_CLOSE
# Exit 77 (skipped) when Xvfb, xdotool or the close helper is missing.
set -u
bin_dir=$1
program=$2
send_close=${3:-}

source "$(dirname "$0")/xvfb_support.sh"
require_tools Xvfb xdotool
require_close_helper "$send_close"

cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$bin_dir"/TVC12_D4.sym "$work"/ 2>/dev/null
[ -x "$bin_dir/$program" ] || fail "$bin_dir/$program does not exist"

start_xvfb 1280x900
export SDL_AUDIODRIVER=dummy

(cd "$work" && exec "$bin_dir/$program" 2> "$work/stderr" > "$work/stdout") &
program_pid=$!
await_window

# F10: the menu bar's entries as a menu; the fourth is Options, whose last item is Debugger. A
# slow machine (the sanitizer build) may miss a key of the first try: the menus are closed and
# the keys sent again.
open_debugger() {
  xdotool windowfocus --sync "$window"
  xdotool key F10
  sleep 0.8
  xdotool key Down Down Down Down
  sleep 0.4
  xdotool key Right
  sleep 0.6
  xdotool key Up
  sleep 0.4
  xdotool key Return
}
debugger=""
for _ in 1 2 3; do
  open_debugger
  debugger=$(timeout 5 xdotool search --sync --onlyvisible --name '^Debugger' 2>/dev/null | head -n1)
  [ -n "$debugger" ] && break
  xdotool key Escape Escape Escape
  sleep 0.5
done
[ -n "$debugger" ] || fail "no Debugger window after Options / Debugger"
title() { xdotool getwindowname "$debugger"; }
# await_title PATTERN: the title matches within 20 s.
await_title() {
  for _ in $(seq 200); do
    title | grep -Eq "$1" && return 0
    sleep 0.1
  done
  fail "the Debugger window's title is '$(title)', not /$1/"
}

xdotool windowactivate --sync "$debugger" 2>/dev/null || xdotool windowfocus --sync "$debugger"
sleep 0.3
# Ctrl+L: the Symbols dialog; the file name typed into it once it shows, and the Debugger window
# focused again once it has gone (on a loaded machine either takes more than a second).
xdotool key ctrl+l
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Symbols$' 2>/dev/null | head -n1)
[ -n "$dialog" ] || fail "no Symbols dialog after Ctrl+L"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 20 "TVC12_D4.sym"
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Symbols$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool windowfocus --sync "$debugger"
# Ctrl+B: a breakpoint at the interrupt entry, added with Return.
xdotool key ctrl+b
sleep 0.2
xdotool type --delay 20 "RAM_IRQ"
xdotool key Return
await_title '^Debugger: breakpoint 1 pc=0038H \(RAM_IRQ\) '
xdotool key F8
await_title '^Debugger: step-over pc=0039H '
xdotool key F7
await_title '^Debugger: step pc=003AH '
xdotool key F5
await_title '^Debugger: breakpoint 1 pc=0038H '

close_and_wait
if [ -s "$work/stderr" ]; then
  fail "error output"
fi
echo "ok: $program stopped at RAM_IRQ from the Debugger window, stepped, continued and ended"
