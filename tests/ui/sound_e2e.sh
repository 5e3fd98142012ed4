#!/usr/bin/env bash
# End-to-end check of the sound output through SDL's disk audio driver: KESTREL8FD under Xvfb
# plays a steady 977 Hz tone into a FIFO read at exactly 22,050 samples a second
# (scripts/sound_probe.py). After the tone's first 3 s: at Normal speed no high half-wave lies
# outside 8..14 samples unless a silence cut it, at Normal and at Slow (stretched) at most two
# silences of 30 samples or more break the tone, and at Fast the stream falls silent and stays
# so, without fragments. Two silences are let pass: a host too busy to run the program's slices
# on time can starve the stream now and then (scripts/measure-sound.sh reports every one).
#   sound_e2e.sh BIN_DIR SOURCE_DIR
# Exit 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -u
bin_dir=$1
source_dir=$2

for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$work"/
"$bin_dir/kestrel8fd-run" --dir "$work" "$source_dir/scripts/sound_snapshots.txt" ||
  fail "the runner did not make the snapshots"

exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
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
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
unset QT_QPA_PLATFORM

# One run in a directory that holds the ROM files and the tone snapshot only.
probe() {
  local dir
  dir=$(mktemp -d "$work/run.XXXX")
  cp "$work"/*.rom "$work"/*.dsk "$work/tone977.tvs" "$dir/"
  python3 "$source_dir/scripts/sound_probe.py" --program "$bin_dir/KESTREL8FD" --dir "$dir" \
    --snapshot tone977.tvs --device fifo --delay 5 "$@" | tee "$work/report"
}
value() {  # value NAME: the figure after the name in the last report
  sed -n "s/^$1  *//p" "$work/report"
}

probe --speed normal --seconds 10
[ "$(value 'outside 8..14')" = "$(value 'of them at silences')" ] ||
  fail "Normal: high half-waves outside 8..14 samples"
[ "$(value 'silences')" -le 2 ] || fail "Normal: silences inside the tone"
probe --speed slow --seconds 8
[ "$(value 'silences')" -le 2 ] || fail "Slow: silences inside the stretched tone"
probe --speed fast --seconds 5
[ "$(value 'silent')" != "never" ] || fail "Fast: the stream never fell silent"
case "$(value 'after that')" in
  "0 samples off rest in 0 fragments"*) ;;
  *) fail "Fast: fragments after the silence began" ;;
esac
echo "ok: the tone is whole at Normal and Slow, and Fast is silent"
