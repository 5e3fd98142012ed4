#!/usr/bin/env bash
# The long run: the headless runner on the free firmware for one emulated hour (90,000 slices of
# 40 ms) per CPU mode and per program, under AddressSanitizer and UndefinedBehaviorSanitizer,
# with key presses, typing, option changes, warm and cold resets, cartridge changes, snapshot
# and cassette saves and loads in between. The script of each run comes from a seeded random
# generator, so a run can be repeated exactly.
#
#   scripts/long_run.sh [SEED]          (default seed 8; KESTREL8_ASAN_DIR picks the build)
#
# Passes when every run ends with status 0 (a sanitizer report or a leak ends it otherwise) and
# its resident memory stays flat: after the first quarter of the run it grows by less than
# RSS_SLACK_KB (default 16 MB). Prints the figures of each run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL8_ASAN_DIR:-$top/build-asan}
seed=${1:-8}
slices=${LONG_RUN_SLICES:-90000}
slack_kb=${RSS_SLACK_KB:-16384}

if [[ ! -f $build_dir/build.ninja ]]; then
    cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKESTREL8_SANITIZE=ON -DKESTREL8_BENCH=OFF >/dev/null
fi
cmake --build "$build_dir" --target kestrel8fd-run kestrel8-run kestrel8_firmware >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One script: SLICES slices of running in all, an event every 100 slices on average.
generate() {
    python3 - "$1" "$slices" "$2" <<'PY'
import random, sys
seed, total, program = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(seed)
keys = list(range(65, 91)) + list(range(48, 58)) + [13, 16, 17, 32, 37, 38, 39, 40, 112, 113]
options = ["screenbw", "crtit", "nohalt", "sound", "nobeep", "floppy"]
if program == "fd":
    options.append("tvc64plus")
lines, ran = [], 0

def run(n):
    global ran
    n = min(n, total - ran)
    if n > 0:
        lines.append(f"run {n}")
        ran += n

while ran < total:
    run(rng.randint(20, 180))
    event = rng.random()
    if event < 0.30:
        key = rng.choice(keys)
        lines.append(f"key down {key}")
        run(rng.randint(1, 3))
        lines.append(f"key up {key}")
    elif event < 0.40:
        word = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 ") for _ in range(rng.randint(1, 6)))
        lines.append(f'type "{word}\\r" 1')
        ran += 2 * (len(word) + 1)
    elif event < 0.55:
        lines.append(f"set {rng.choice(options)}={rng.randint(0, 1)}")
    elif event < 0.62:
        lines.append("warm")
    elif event < 0.67:
        lines.append("cold")
    elif event < 0.72:
        lines.append(rng.choice(["load-crt demo.crt", "unload"]))
    elif event < 0.82:
        lines.append(f"save-snap s{rng.randint(0, 3)}")
    elif event < 0.90:
        lines.append(f"load-snap s{rng.randint(0, 4)}.tvs")
    elif event < 0.92:
        lines.append("load-snap alap.tvs")
    elif event < 0.96:
        lines.append(f"save-cas c{rng.randint(0, 2)}")
    else:
        lines.append(f"load-cas {rng.choice(['demo.cas', 'c0.cas', 'c1.cas', 'c2.cas'])}")
lines.append("print slicecount totalcycles pc")
print("\n".join(lines))
PY
}

# rss_kb PID: the resident set of a running process, in kB.
rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true
}

# A small quarantine: AddressSanitizer keeps freed blocks aside (256 MB by default) to catch
# late uses, which would make the resident memory climb for reasons of its own. 8 MB still
# covers the blocks of the last few saves and loads.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:quarantine_size_mb=8
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
pids=()
names=()
for program in fd small; do
    for mode in faithful full-z80; do
        name=$program-$mode
        dir=$work/$name
        mkdir -p "$dir"
        cp "$build_dir"/bin/*.rom "$build_dir"/bin/proba.dsk "$build_dir"/bin/demo.* "$dir"/
        generate "$seed" "$program" > "$dir/script"
        runner=$build_dir/bin/kestrel8fd-run
        [[ $program == small ]] && runner=$build_dir/bin/kestrel8-run
        flags=(--dir "$dir")
        [[ $mode == full-z80 ]] && flags+=(--full-z80)
        start=$(date +%s)
        echo "$start" > "$dir/start"
        "$runner" "${flags[@]}" "$dir/script" > "$dir/out" 2> "$dir/err" &
        pid=$!
        pids+=("$pid")
        names+=("$name")
        ( while kill -0 "$pid" 2>/dev/null; do
              echo "$(( $(date +%s) - start )) $(rss_kb "$pid")" >> "$dir/rss"
              sleep 2
          done ) &
    done
done

for k in "${!pids[@]}"; do
    name=${names[$k]}
    dir=$work/$name
    status=0
    wait "${pids[$k]}" || status=$?
    seconds=$(( $(date +%s) - $(cat "$dir/start") ))
    sleep 2   # the sampler's last line
    # Resident memory after the first quarter of the run, at its end, and its peak.
    read -r quarter last peak < <(awk '$2 != "" { t[NR] = $2; n = NR; if ($2 > p) p = $2 }
        END { q = int(n / 4); if (q < 1) q = 1; print t[q], t[n], p }' "$dir/rss")
    growth=$(( last - quarter ))
    verdict=ok
    if (( status != 0 )); then
        verdict="FAILED (exit $status)"
    elif (( growth >= slack_kb )); then
        verdict="FAILED (resident memory grew by $growth kB)"
    fi
    [[ $verdict == ok ]] || failed=1
    events=$(grep -cv '^run ' "$dir/script")
    echo "$name: $verdict; $slices slices, $events events in ${seconds} s;" \
         "RSS after a quarter ${quarter} kB, at the end ${last} kB, peak ${peak} kB; $(tail -1 "$dir/out")"
    if [[ $verdict != ok ]]; then
        grep -v '^Error: \|^Snapshot not valid!' "$dir/err" | head -40 || true
    fi
done
exit $failed
