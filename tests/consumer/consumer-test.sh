#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs a
# small program against it twice: through the CMake package and through
# pkg-config.
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$source" -B "$scratch/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/cmake-build/consumer"

export PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig"
cc -std=c11 -o "$scratch/pkg-consumer" "$source/consumer.c" $(pkg-config --cflags --libs quillon)
LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/pkg-consumer"
