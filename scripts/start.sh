#!/usr/bin/env bash
# Installs what is missing, builds, and starts the emulator from build/bin, where the free
# firmware lies beside it. Argument "small" starts KESTREL8 instead of KESTREL8FD.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build/bin"
program=KESTREL8FD
if [ "${1:-}" = "small" ]; then
  program=KESTREL8
fi
exec "./$program"
