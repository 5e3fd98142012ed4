#!/usr/bin/env bash
# Configures and builds everything into build/ (programs and firmware land in build/bin): CMake's
# Release build (-O3) with Ninja. KESTREL8_BUILD_DIR names build/; extra arguments go to the
# configure step. (Profile-guided optimisation was measured and left out: README, "The release
# build".)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL8_BUILD_DIR:-$top/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
exec cmake --build "$build_dir" --parallel "$jobs"
