#!/usr/bin/env bash
# Measures the CPU's speed (a report, not a test), side by side with another build when one is
# given: the CP/M workload and the instruction mix in the exerciser mode (emulated MHz), the
# machine idling at the free firmware's prompt (20,000 slices), both CPU modes, medians of six
# interleaved runs pinned to one core; then host instructions per Z80 instruction under callgrind
# for the workload and the mix (when valgrind is there). The other build runs this tree's
# programs (bench/*.asm as built here).
#   scripts/measure-cpu.sh [OTHER_BIN_DIR]   (this tree's build/ is built first)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" >/dev/null
bins=("$top/build/bin")
[ -n "${1:-}" ] && bins+=("$(cd "$1" && pwd)")
workload=$top/build/bin/cpm_workload.com
mix=$top/build/bin/instruction_mix.com
core=${KESTREL8_MEASURE_CORE:-2}
idle=$(mktemp)
trap 'rm -f "$idle"' EXIT
echo "run 20000" > "$idle"

median() { sort -g | awk '{v[NR] = $1} END {print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2}'; }

for mode in "" "--full-z80"; do
    declare -A mhz=() mix_mhz=() idle_s=()
    for _ in 1 2 3 4 5 6; do
        for bin in "${bins[@]}"; do
            mhz[$bin]+="$(taskset -c "$core" "$bin/kestrel8fd-run" --cpm "$workload" $mode 2>&1 \
                | sed -n 's/.*(\([0-9.]*\) emulated MHz).*/\1/p') "
            mix_mhz[$bin]+="$(taskset -c "$core" "$bin/kestrel8fd-run" --cpm "$mix" $mode 2>&1 \
                | sed -n 's/.*(\([0-9.]*\) emulated MHz).*/\1/p') "
            start=$(date +%s.%N)
            (cd "$top/build/bin" && taskset -c "$core" "$bin/kestrel8fd-run" $mode "$idle" >/dev/null)
            idle_s[$bin]+="$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {print b - a}') "
        done
    done
    for bin in "${bins[@]}"; do
        printf '%-40s %-11s workload %8.1f MHz   mix %8.1f MHz   idle 20,000 slices %6.3f s\n' \
            "$bin" "${mode:-faithful}" "$(tr ' ' '\n' <<< "${mhz[$bin]}" | grep . | median)" \
            "$(tr ' ' '\n' <<< "${mix_mhz[$bin]}" | grep . | median)" \
            "$(tr ' ' '\n' <<< "${idle_s[$bin]}" | grep . | median)"
    done
done

if command -v valgrind >/dev/null; then
    for program in "$workload" "$mix"; do
        for mode in "" "--full-z80"; do
            for bin in "${bins[@]}"; do
                out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
                    "$bin/kestrel8fd-run" --cpm "$program" $mode 2>&1)
                host=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' <<< "$out")
                z80=$(sed -n 's/^Z80 instructions: \([0-9]*\)/\1/p' <<< "$out")
                printf '%-40s %-16s %-11s %.1f host instructions per Z80 instruction\n' "$bin" \
                    "$(basename "$program" .com)" "${mode:-faithful}" \
                    "$(awk -v h="$host" -v z="$z80" 'BEGIN {print h / z}')"
            done
        done
    done
fi
