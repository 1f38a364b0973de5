#!/usr/bin/env bash
# Builds Quillon.dll for 32-bit Windows with mingw-w64 and tests its exported
# interface as Windows callers see it: the export table read with objdump,
# and test programs that bind the DLL by name, by ordinal and at link time,
# run headless under 32-bit wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh cross
jobs=$(nproc)

echo "== windows build (i686-w64-mingw32, tests under wine)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
