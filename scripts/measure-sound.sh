#!/usr/bin/env bash
# Measures KESTREL8FD's sound output through SDL's disk audio driver under Xvfb (a report, not a
# test; scripts/sound_probe.py does each run and says how it measures):
#   Normal  a steady 977 Hz tone for 20 s, read from a FIFO at exactly 22,050 samples a second:
#           high half-waves outside 8..14 samples and silences of 30 samples or more, after 3 s
#   Slow    the same tone after the switch to Slow: half-waves and silences (limit stretched)
#   Fast    the same tone after the switch to Fast: what is off the rest level afterwards
#   Latency a program that sounds the tone while Space is held; 20 presses at random moments,
#           press to the device buffer that carries the first tone sample
#
#   scripts/measure-sound.sh [--build DIR] [--load menu|argument] [TONE.tvs [KEY.tvs]]
#
# Without snapshot files the script makes both with the headless runner. The snapshot is the
# program's command-line file (`KESTREL8FD tone977.tvs`); --load menu chooses it through
# File / Load Snap instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=""
load=argument
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --load) load=$2; shift 2 ;;
    *) break ;;
  esac
done
tone=${1:-}
key=${2:-}
if [ -z "$build" ]; then
  build=$top/build
  "$top/scripts/build.sh"
fi
bin=$build/bin

work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

# The snapshots (scripts/sound_snapshots.txt says what their programs do).
make_snapshots() {
  cp "$bin"/*.rom "$bin"/*.dsk "$work/"
  "$bin/kestrel8fd-run" --dir "$work" "$top/scripts/sound_snapshots.txt"
}
if [ -z "$tone" ] || [ -z "$key" ]; then
  make_snapshots
  tone=${tone:-$work/tone977.tvs}
  key=${key:-$work/key977.tvs}
fi

exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One run in a directory of its own: the ROM files and the one snapshot.
probe() {
  local snapshot=$1
  shift
  local dir
  dir=$(mktemp -d "$work/run.XXXX")
  cp "$bin"/*.rom "$bin"/*.dsk "$snapshot" "$dir/"
  python3 "$top/scripts/sound_probe.py" --program "$bin/KESTREL8FD" --dir "$dir" \
    --snapshot "$(basename "$snapshot")" --load "$load" "$@"
}

echo "== Normal: tone for 20 s, FIFO at exactly 22,050 samples/s"
probe "$tone" --speed normal --device fifo --delay 5 --seconds 20
echo "== Slow: tone for 20 s after the switch, FIFO at exactly 22,050 samples/s"
probe "$tone" --speed slow --device fifo --delay 5 --seconds 20
echo "== Fast: 8 s after the switch, FIFO at exactly 22,050 samples/s"
probe "$tone" --speed fast --device fifo --delay 5 --seconds 8
echo "== Latency at Normal: 20 presses of Space, the driver free-running at one buffer per 6 ms"
probe "$key" --speed normal --device file --delay 6 --keys 20
