#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs, and only those that are
# missing. Safe to run again and again. Groups: base (always), cross (the
# 32-bit and 64-bit Windows builds and wine), fuzz (clang's libFuzzer),
# package (the checkers of the Debian packages: lintian, desktop-file-validate).
set -euo pipefail

needs_i386=0
packages=(g++ cmake ninja-build pkg-config dpkg-dev file man-db clang-format libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libusb-1.0-0-dev
          qt6-base-dev qt6-svg-dev xvfb xauth
          python3 python3-pytest python3-numpy python3-mypy python3-venv python3-pip python3-setuptools python3-wheel)
for group in "$@"; do
  case "$group" in
    base) ;;
    cross) packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine32:i386 wine64); needs_i386=1 ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;
    package) packages+=(lintian desktop-file-utils shared-mime-info) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
# 32-bit wine comes from the i386 archive, which apt must know about first.
if [[ $needs_i386 -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
