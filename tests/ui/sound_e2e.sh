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

source "$(dirname "$0")/xvfb_support.sh"
require_tools Xvfb xdotool python3

cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$work"/
"$bin_dir/kestrel8fd-run" --dir "$work" "$source_dir/scripts/sound_snapshots.txt" ||
  fail "the runner did not make the snapshots"

start_xvfb 1024x768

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
