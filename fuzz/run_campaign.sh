#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) into build-fuzz/ and runs all of them side by
# side for MINUTES each (default 30), each from its committed seeds plus the corpus it grew
# before. Prints per target: executions, peak memory, and the findings (crash, leak, timeout or
# broken invariant files) left in its artifact directory.
#
#   fuzz/run_campaign.sh [MINUTES] [WORK_DIR]     (WORK_DIR default: build-fuzz/campaign)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
build_dir=${KESTREL8_FUZZ_DIR:-$top/build-fuzz}
work=${2:-$build_dir/campaign}

# The fuzz preset of CMakePresets.json: the same configuration as `cmake --preset fuzz`.
(cd "$top" && cmake --preset fuzz -B "$build_dir" >/dev/null)
cmake --build "$build_dir" --target kestrel8_fuzz >/dev/null

targets=(cpu script snapshot rom_reads cassette cartridge replay)
pids=()
runs=()
for target in "${targets[@]}"; do
    # Snapshots and cassettes need room for a header and some memory, session recordings for
    # their packed start state (the recorded seeds are over 4 KB).
    max_len=4096
    [[ $target == snapshot || $target == cassette || $target == replay ]] && max_len=8192
    for variant in fd small; do
        run=${target}_$variant
        mkdir -p "$work/$run/corpus" "$work/$run/findings"
        (cd "$work/$run" && nice -n 10 "$build_dir/fuzz/fuzz_$run" -max_total_time=$((minutes * 60)) \
            -timeout=30 -rss_limit_mb=4096 -max_len=$max_len -print_final_stats=1 \
            -artifact_prefix="$work/$run/findings/" corpus "$top/fuzz/corpus/$target" > log 2>&1) &
        pids+=("$!")
        runs+=("$run")
    done
done

status=0
for k in "${!pids[@]}"; do
    run=${runs[$k]}
    wait "${pids[$k]}" || true
    executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/$run/log")
    peak=$(awk '/stat::peak_rss_mb/ { print $2 }' "$work/$run/log")
    findings=$(find "$work/$run/findings" -type f ! -name 'slow-unit-*' | wc -l)
    echo "$run: ${executions:-?} executions in $minutes min, peak ${peak:-?} MB, $findings findings"
    if (( findings > 0 )); then
        status=1
        grep -m 3 -E 'runtime error|ERROR: |invariant broken' "$work/$run/log" || true
    fi
done
exit $status
