#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quillon.dll and quillon.exe for 32-bit and 64-bit Windows with
# mingw-w64 and tests them as Windows callers and users see them: the export
# table read with objdump, the version resources, test programs that bind
# the DLL by name, by ordinal and at link time, and quillon.exe on sample
# movies, run headless under wine of the same width.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh cross
jobs=$(nproc)

echo "== the host's quillon command, whose DAC emulator the DLL plays into"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target quillon-tool

# Each architecture has its own build folder and wine prefix.
for preset in windows windows64; do
  echo "== $preset build (mingw-w64, tests under wine)"
  cmake --preset "$preset" -DQLN_HOST_QUILLON="$PWD/build/release/tools/quillon/quillon" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
