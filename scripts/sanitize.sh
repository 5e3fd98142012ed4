#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs it there. Any sanitizer report fails the test that triggered it. Under CI
# (the variable CI set) a compiler warning fails the build. Extra arguments go to the CMake
# configure step. The asan preset of CMakePresets.json has the same settings.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL8_ASAN_DIR:-$top/build-asan}
werror=$([ -n "${CI:-}" ] && echo ON || echo OFF)

# -O1 with line tables only: the sanitizers need no more, and it halves the build time.
cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" \
    -DKESTREL8_SANITIZE=ON -DKESTREL8_BENCH=OFF "-DKESTREL8_WERROR=$werror" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

# Leaks in the system's own libraries (fontconfig, the X and GL stacks that Qt loads) are not
# ours; the suppressions name those libraries only.
# intercept_strndup=0: the X keyboard library reads past a string through strndup, which the
# interceptor reports as an overflow in that library (seen in the X server end-to-end tests).
export ASAN_OPTIONS=intercept_strndup=0:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/scripts/sanitize.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 1800
