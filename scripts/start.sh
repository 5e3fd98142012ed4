#!/usr/bin/env bash
# Installs what is missing, builds the one program it starts, and starts it from build/bin, where
# the free firmware lies beside it. Argument "small" starts KESTREL8 instead of KESTREL8FD; the
# other arguments go to the program.
#
# Only the program and the firmware are built, so that the window shows soon on a fresh clone: a
# build/ that scripts/build.sh or scripts/test.sh configured is used as it is (with its
# optimisation); a fresh one is configured as a plain release build, which those scripts turn
# into the optimised one when they next run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL8_BUILD_DIR:-$top/build}
program=KESTREL8FD
if [ "${1:-}" = "small" ]; then
  program=KESTREL8
  shift
fi
"$top/scripts/install-deps.sh"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL8_PGO=OFF >/dev/null
fi
cmake --build "$build_dir" --target "$program"
cd "$build_dir/bin"
exec "./$program" "$@"
