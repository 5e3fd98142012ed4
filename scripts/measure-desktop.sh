#!/usr/bin/env bash
# Measures the desktop program's real-time driver under Xvfb (a report, not a test): at Normal
# speed KESTREL8FD itself with the main window (CPU use from /proc utime + stime, resident
# memory), then the driver with the main window only and with the debug and monitor windows open
# too (emulated MHz, the speed readouts, CPU use, sound queue underruns), each for SECONDS (60 by
# default); then 10 s at Fast speed with the windows drawing.
#   scripts/measure-desktop.sh [--seconds N] [BUILD_DIR...]
# Without BUILD_DIR: build/, built first. Each BUILD_DIR given is used as it is built. With
# several, every measurement runs for each of them in turn, so that builds compared side by side
# share the host's load.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
if [ "${1:-}" = "--seconds" ]; then
  seconds=$2
  shift 2
fi
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "measure-desktop.sh: --seconds takes a whole number of seconds" >&2
  exit 2
fi
builds=("$@")
if [ ${#builds[@]} -eq 0 ]; then
  "$top/scripts/build.sh"
  builds=("$top/build")
  cmake --build "$top/build" --target k8-measure-desktop kestrel8_firmware >/dev/null
fi
for build in "${builds[@]}"; do
  for file in "$build/bin/KESTREL8FD" "$build/tests/ui/k8-measure-desktop"; do
    [ -x "$file" ] || { echo "measure-desktop.sh: $file is not built" >&2; exit 2; }
  done
done

work=$(mktemp -d)
exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The program remembers its window places between runs: a home of its own keeps the user's.
export HOME=$work/home
mkdir "$HOME"
# Without a sound card SDL's dummy driver stands in for the device (it consumes in real time).
if ! grep -q . /proc/asound/cards 2>/dev/null || grep -q "no soundcards" /proc/asound/cards; then
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi

# KESTREL8FD of `build` at Normal speed for `seconds`, measured from outside through /proc.
measure_program() {
  local build=$1
  (cd "$build/bin" && exec ./KESTREL8FD 2>/dev/null) &
  local program=$!
  sleep 2
  local hz start_ticks end_ticks rss=""
  hz=$(getconf CLK_TCK)
  start_ticks=$(awk '{print $14 + $15}' "/proc/$program/stat")
  local left=$seconds
  while [ "$left" -gt 0 ]; do
    local step=$(( left < 10 ? left : 10 ))
    sleep "$step"
    left=$(( left - step ))
    rss="$rss $(awk '/VmRSS/ {print $2}' "/proc/$program/status")"
  done
  end_ticks=$(awk '{print $14 + $15}' "/proc/$program/stat")
  kill "$program"
  wait "$program" 2>/dev/null || true
  awk -v ticks=$(( end_ticks - start_ticks )) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "cpu use      %.2f %% of one core\n", ticks * 100 / hz / s }'
  echo "rss kB every 10 s:$rss"
}

echo "== KESTREL8FD itself at Normal speed, main window, $seconds s (/proc utime + stime)"
for build in "${builds[@]}"; do
  echo "-- $build"
  measure_program "$build"
done
echo "== The driver at Normal speed, main window only, $seconds s"
for build in "${builds[@]}"; do
  echo "-- $build"
  "$build/tests/ui/k8-measure-desktop" "$build/bin" "$seconds" normal
done
echo "== The driver at Normal speed, debug and monitor windows open, $seconds s"
for build in "${builds[@]}"; do
  echo "-- $build"
  "$build/tests/ui/k8-measure-desktop" "$build/bin" "$seconds" normal debug
done
echo "== Fast speed, 10 s"
for build in "${builds[@]}"; do
  echo "-- $build"
  "$build/tests/ui/k8-measure-desktop" "$build/bin" 10 fast
done
