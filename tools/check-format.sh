#!/usr/bin/env bash
# Fails, naming the files, when a C++ source differs from what clang-format makes of it.
set -euo pipefail
clang_format=${1:-clang-format}
cd "$(dirname "$0")/.."
# Every C++ source of the project's own, wherever it lives: the build folders are not its own.
mapfile -t files < <(find . \( -path './build*' -prune \) -o \
    \( -name '*.cpp' -o -name '*.h' \) -print | sort)
"$clang_format" --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted"
