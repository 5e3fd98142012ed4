#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the release build,
# then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
(cd "$top/build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 1200)
"$top/scripts/sanitize.sh"
