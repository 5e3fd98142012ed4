#!/usr/bin/env bash
# Configures and builds everything into build/ (programs and firmware land in build/bin),
# optimised by GCC with a profile of our own workloads, in three steps:
#  1. build-pgo-train/: the two headless runners and the CP/M workload, instrumented;
#  2. when a training program or input has changed since the last training: the training run,
#     which writes the profile into build-pgo-train/profile (the CP/M workload in both CPU modes,
#     and scripts/pgo_training.txt on the whole machine in both programs and both CPU modes);
#  3. build/: everything, each object optimised by its profile.
# KESTREL8_PGO=OFF in the environment builds build/ without a profile and skips steps 1 and 2.
# KESTREL8_BUILD_DIR names build/, KESTREL8_PGO_TRAIN_DIR build-pgo-train/ (default: the build
# directory's name with -pgo-train). Extra arguments go to both configure steps.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL8_BUILD_DIR:-$top/build}
train_dir=${KESTREL8_PGO_TRAIN_DIR:-$build_dir-pgo-train}
profile_dir=$train_dir/profile
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

if [ "${KESTREL8_PGO:-ON}" = "OFF" ]; then
  cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL8_PGO=OFF "$@" >/dev/null
  exec cmake --build "$build_dir" --parallel "$jobs"
fi

cmake -S "$top" -B "$train_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL8_UI=OFF \
  -DKESTREL8_TESTS=OFF -DKESTREL8_PGO=GENERATE "-DKESTREL8_PGO_DIR=$profile_dir" "$@" >/dev/null
cmake --build "$train_dir" --parallel "$jobs" --target kestrel8fd-run kestrel8-run \
  kestrel8_firmware kestrel8_bench_workload

bin=$train_dir/bin
trained=$profile_dir/trained
inputs=("$bin/kestrel8fd-run" "$bin/kestrel8-run" "$bin/cpm_workload.com" "$bin"/*.rom
  "$bin/demo.cas" "$top/scripts/pgo_training.txt" "$top/scripts/build.sh")
if [ ! -e "$trained" ] || [ -n "$(find "${inputs[@]}" -newer "$trained")" ]; then
  echo "Training the profile in $profile_dir"
  # Counts add up over runs: a new training starts from none.
  rm -rf "$profile_dir" "$train_dir/training"
  mkdir -p "$profile_dir" "$train_dir/training"
  for mode in "" --full-z80; do
    "$bin/kestrel8fd-run" --cpm "$bin/cpm_workload.com" $mode >/dev/null 2>&1
    for runner in kestrel8fd-run kestrel8-run; do
      (cd "$train_dir/training" &&
        "$bin/$runner" --dir "$bin" $mode "$top/scripts/pgo_training.txt" >/dev/null)
    done
  done
  touch "$trained"
fi

cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL8_PGO=USE \
  "-DKESTREL8_PGO_DIR=$profile_dir" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
