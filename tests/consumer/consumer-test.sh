#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the built project into a scratch prefix, then uses it as other
# people's programs do: a small C program built against it through the CMake
# package and through pkg-config, and, when the quillon command was built,
# the installed command run on MOVIE with an empty environment.
#
#   consumer-test.sh BUILD_DIR CONSUMER_SOURCE [MOVIE]
set -euo pipefail
build=$1
source=$2
movie=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libQuillon.so' -print -quit)")

cmake -S "$source" -B "$scratch/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-build/consumer"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
cc -std=c11 -o "$scratch/pkg-consumer" "$source/consumer.c" $(pkg-config --cflags --libs quillon)
LD_LIBRARY_PATH="$libdir" "$scratch/pkg-consumer"

if [[ -n "$movie" ]]; then
  # No LD_LIBRARY_PATH, no PATH, nothing: the program finds the library
  # from where it was installed.
  env -i "$prefix/bin/quillon" info "$movie" | grep -q '^Movie frames'
fi
