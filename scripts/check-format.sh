#!/usr/bin/env bash
# Checks that every C++ file under src/, tools/, tests/, fuzz/ and bench/ is laid out as .clang-format says, without
# rewriting anything: clang-format reports each place that differs, and the script exits 1 when
# there is one. CLANG_FORMAT names another binary; .clang-format is tuned for Debian's
# clang-format 14, and other versions may place a few lines differently.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: $clang_format not found (Debian package clang-format)" >&2
    exit 2
fi
cd "$top"
if ! find src tools tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
        xargs -0 "$clang_format" --style=file --dry-run --Werror; then
    echo "check-format: the files above differ from .clang-format ('clang-format -i FILE' fixes one)" >&2
    exit 1
fi
