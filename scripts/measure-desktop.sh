#!/usr/bin/env bash
# Measures the desktop program's real-time driver under Xvfb (a report, not a test): 30 s at
# Normal speed (emulated MHz, the speed readouts, CPU use, resident memory, sound queue
# underruns) and 10 s at Fast speed with the windows drawing.
#   scripts/measure-desktop.sh [BUILD_DIR]   (default: build/, built first)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
if [ -z "${1:-}" ]; then
  "$top/scripts/build.sh"
fi
cmake --build "$build" --target k8-measure-desktop kestrel8_firmware >/dev/null
tool=$build/tests/ui/k8-measure-desktop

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
# Without a sound card SDL's dummy driver stands in for the device (it consumes in real time).
if ! grep -q . /proc/asound/cards 2>/dev/null || grep -q "no soundcards" /proc/asound/cards; then
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
echo "== KESTREL8FD itself at Normal speed, 30 s (CPU use and resident memory from /proc)"
(cd "$build/bin" && exec ./KESTREL8FD 2>/dev/null) &
program=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
hz=$(getconf CLK_TCK)
start_ticks=$(ticks)
rss=""
for _ in 1 2 3 4 5 6; do
  sleep 5
  rss="$rss $(awk '/VmRSS/ {print $2}' "/proc/$program/status")"
done
end_ticks=$(ticks)
kill "$program"
wait "$program" 2>/dev/null || true
echo "cpu use      $(( (end_ticks - start_ticks) * 100 / hz / 30 )) % of one core"
echo "rss kB every 5 s:$rss"
echo "== The driver at Normal speed, 30 s"
"$tool" "$build/bin" 30 normal
echo "== Fast speed, 10 s"
"$tool" "$build/bin" 10 fast
