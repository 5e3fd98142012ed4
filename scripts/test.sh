#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the release build,
# then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer. Under CI (the
# variable CI set) a compiler warning fails the build, in both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
werror=$([ -n "${CI:-}" ] && echo ON || echo OFF)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "-DKESTREL8_WERROR=$werror"
(cd "$top/build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 1200)
"$top/scripts/sanitize.sh"
