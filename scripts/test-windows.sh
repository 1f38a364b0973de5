#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quillon.dll for 32-bit Windows with mingw-w64 and tests its exported
# interface as Windows callers see it: the export table read with objdump,
# and test programs that bind the DLL by name, by ordinal and at link time,
# run headless under 32-bit wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh cross
jobs=$(nproc)

echo "== the host's quillon command, whose DAC emulator the DLL plays into"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target quillon-tool

echo "== windows build (i686-w64-mingw32, tests under wine)"
cmake --preset windows -DQLN_HOST_QUILLON="$PWD/build/release/tools/quillon/quillon" >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
