# Sourced by the end-to-end tests under Xvfb: skipping when a tool is missing, a private working
# directory removed at the end with the program and the X server, failing with the program's
# error output, and a private X server with the environment of a test run.

# require_tools TOOL...: exit 77 (skipped) when one of them is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# require_close_helper PATH: the helper that closes a window as its close box would (built only
# where the Xlib headers are).
require_close_helper() {
  if [ -z "$1" ] || [ ! -x "$1" ]; then
    echo "skipped: no X11 close helper (Xlib headers missing at build time)"
    exit 77
  fi
}

support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && { echo "--- error output:"; cat "$work/stderr"; }
  exit 1
}

# start_xvfb WIDTHxHEIGHT: an X server of that size on a display of its own, and the
# environment that points the program at it. The remembered settings are this run's only (never
# the user's, never an earlier run's); in the sanitizer build, leaks of the system's D-Bus and
# fontconfig libraries are not ours.
start_xvfb() {
  exec 3> "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do
    [ -s "$work/displayfd" ] && break
    sleep 0.1
  done
  [ -s "$work/displayfd" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/displayfd")"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_CONFIG_HOME="$work/config"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$support_dir/lsan.supp:print_suppressions=0"
  unset QT_QPA_PLATFORM
}

# await_window: $window, the program's main window once it shows, after the firmware's boot.
await_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KESTREL8' 2>/dev/null | head -n1)
  [ -n "$window" ] || fail "no KESTREL8 window"
  sleep 2   # the firmware's boot and banner
}

# close_and_wait: the window closed as its close box would (the helper in $send_close); the
# program must end within 5 s with exit status 0.
close_and_wait() {
  "$send_close" "$window"
  for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after its window was closed"
  wait "$program_pid"
  local status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# press KEY...: each key held long enough for the TVC's keyboard scan, one after the other.
press() {
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.12
    xdotool keyup "$key"
    sleep 0.12
  done
}

# pixel NAME X Y: the colour "r,g,b" of a pixel of $work/NAME.png.
pixel() {
  convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
