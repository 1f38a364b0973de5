#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that C and C++ sources are laid out as .clang-format says.
#
#   scripts/check-format.sh            every tracked source
#   scripts/check-format.sh --changed [BASE]
#                                      the sources changed since BASE
#                                      (default HEAD), uncommitted ones too
#
# `clang-format -i FILE...` lays a file out so.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=('*.c' '*.cpp' '*.h')

if [[ ${1:-} == --changed ]]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "${2:-HEAD}" -- "${sources[@]}")
else
  mapfile -t files < <(git ls-files -- "${sources[@]}")
fi
[[ ${#files[@]} -eq 0 ]] && exit 0
clang-format --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files laid out as .clang-format says"
