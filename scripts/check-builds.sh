#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project the ways users and packagers do, each in a folder of
# its own under build/checks/: every option at its default, with a
# distribution's usual flags, and with each top-level option switched off in
# turn. None of them may fail to configure or build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
distribution_flags="-O2 -g -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2"

# check NAME CMAKE_ARGUMENTS...; no target named in $absent_targets may exist in the build.
check() {
  local name=$1
  shift
  echo "-- $name"
  local folder=build/checks/$name
  rm -rf "$folder"
  cmake -S . -B "$folder" -G Ninja "$@" >"$folder.log" 2>&1 &&
    cmake --build "$folder" -j "$jobs" >>"$folder.log" 2>&1 || {
    tail -n 40 "$folder.log" >&2
    echo "check-builds: the build '$name' failed (log: $folder.log)" >&2
    exit 1
  }
  local target
  for target in ${absent_targets:-}; do
    if cmake --build "$folder" --target help | grep -qw "$target"; then
      echo "check-builds: the build '$name' has the target $target, which it should not build" >&2
      exit 1
    fi
  done
  rm -rf "$folder" "$folder.log"
}

mkdir -p build/checks
# As a user builds from the README's first lines: nothing set but the type.
check defaults -DCMAKE_BUILD_TYPE=Release
# As a distribution builds, with warnings made errors here so that a flag
# of theirs that finds a warning shows in CI rather than on their machines.
CFLAGS="$distribution_flags" CXXFLAGS="$distribution_flags" \
  check distribution-flags -DCMAKE_BUILD_TYPE=None -DQLN_WERROR=ON
for option in QLN_BUILD_TESTS QLN_BUILD_PROGRAMS QLN_BUILD_TOOLS QLN_BUILD_CLIENT \
              QLN_BUILD_BENCHMARKS QLN_BUILD_FUZZERS; do
  check "without-$option" -DQLN_WERROR=ON "-D$option=OFF"
done
# Without USB, as where libusb-1.0 is missing: the Helios entry points say
# so, and the tests of the libusb layer have nothing to test.
absent_targets=output_helios_libusb_tests check without-QLN_WITH_USB -DQLN_WERROR=ON -DQLN_WITH_USB=OFF
# The library alone, as a packager of the runtime alone might build it.
# The test fixtures are no part of it.
absent_targets=quillon_fixtures check library-only -DQLN_WERROR=ON -DQLN_BUILD_TESTS=OFF -DQLN_BUILD_PROGRAMS=OFF
echo "check-builds: every build configured and built"
