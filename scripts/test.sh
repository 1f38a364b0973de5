#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test: once in a plain
# build, once under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# concurrent tests once more under ThreadSanitizer; then the builds users and
# packagers make, the Debian packages, the Windows DLLs and quillon.exe
# (32-bit and 64-bit) under wine and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh base
jobs=$(nproc)

echo "== layout of the sources (.clang-format)"
bash scripts/check-format.sh

for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== thread-sanitizer build (concurrent tests)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

echo "== builds as users and packagers make them (defaults, distribution flags, each option off)"
bash scripts/check-builds.sh

echo "== Debian packages: a packaging build, lintian, and an install with apt that is purged again"
bash scripts/check-packages.sh

echo "== Windows builds, 32-bit and 64-bit (mingw-w64, tested under wine)"
bash scripts/test-windows.sh

echo "== fuzzing smoke run (every target for 60 s, at once)"
bash scripts/install-deps.sh fuzz
bash scripts/fuzz.sh 60
