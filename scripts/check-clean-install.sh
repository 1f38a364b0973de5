#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that scripts/check-packages.sh made with apt,
# as a user installs them, and uses them as installed: the quillon command
# and Quillscope run, the manual pages and the menu entry are where their
# tools look, the Python package loads a movie, and a C program builds
# against libquillon-dev through pkg-config and through CMake. Shows too
# that quillon-tools needs no Qt, down to the last dependency. Then purges
# the packages again, leaving the machine as it was. Debian's own Python
# (/usr/bin/python3) is the one python3-quillon is for. Needs root; refuses to
# run where any of the packages is installed already, so that nobody's own
# installation is purged.
#
#   sudo scripts/check-clean-install.sh [BUILD_DIR]   (default build/package, packed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/package}")
packages=(libquillon1 libquillon-dev quillon-tools quillscope python3-quillon)
if [[ $(id -u) -ne 0 ]]; then
  echo "check-clean-install: run as root (apt installs the packages)" >&2
  exit 2
fi
files=()
for package in "${packages[@]}"; do
  file=$(ls "$build/${package}"_*.deb 2>/dev/null || true)
  if [[ -z "$file" ]]; then
    echo "check-clean-install: no $package package in $build; make them with scripts/check-packages.sh" >&2
    exit 2
  fi
  files+=("$file")
done
# dpkg_state PACKAGE: installed, config-files, ...; empty or not-installed
# when nothing of it is on the machine.
dpkg_state() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true; }
for package in "${packages[@]}"; do
  state=$(dpkg_state "$package")
  if [[ -n $state && $state != not-installed ]]; then
    echo "check-clean-install: $package is on this machine already ($state); it is left alone" >&2
    exit 2
  fi
done

# Waits for another apt at most this long rather than failing at once.
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=120)
scratch=$(mktemp -d)
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${packages[@]}" >/dev/null 2>&1 ||
      echo "check-clean-install: purging ${packages[*]} failed; remove them by hand" >&2
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
  echo "check-clean-install: $*" >&2
  failures=$((failures + 1))
}

installed=1
if ! log=$(DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "${files[@]}" 2>&1); then
  echo "$log" >&2
  echo "check-clean-install: apt cannot install the packages" >&2
  exit 1
fi

# The trigger brought the loader's cache up to date.
ldconfig -p | grep -q 'libQuillon\.so\.1 ' || fail "the loader does not know libQuillon.so.1 (no ldconfig run)"
for program in /usr/bin/quillon /usr/bin/Quillscope; do
  if missing=$(ldd "$program" | grep 'not found'); then
    fail "$program lacks libraries: $missing"
  fi
done

movie=$scratch/star.zpm
cp "$build/sample-movies/star.zpm" "$movie"
env -i PATH=/usr/bin:/bin quillon info "$movie" | grep -q '^Movie frames' || fail "the installed quillon does not run"
# Quillscope stays open until it is closed: still running after a few
# seconds means it started.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 Quillscope "$movie" >/dev/null 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "the installed Quillscope ended at once (status $status)"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
  "import quillon, sys; sys.exit(0 if len(quillon.open('$movie')) > 0 else 1)" ||
  fail "the installed Python package does not load a movie"

for page in quillon Quillscope; do
  man -w "$page" >/dev/null 2>&1 || fail "man does not find $page(1)"
done
desktop-file-validate /usr/share/applications/quillscope.desktop || fail "the installed menu entry is not valid"

# A program of somebody else's, against the system's Quillon alone.
consumer=tests/consumer/project
if cmake -S "$consumer" -B "$scratch/cmake-build" -G Ninja >"$scratch/log" 2>&1 &&
   cmake --build "$scratch/cmake-build" >>"$scratch/log" 2>&1; then
  "$scratch/cmake-build/consumer" >/dev/null || fail "the consumer built with find_package(Quillon) does not run"
else
  cat "$scratch/log" >&2
  fail "a consumer does not build with find_package(Quillon)"
fi
# shellcheck disable=SC2046  # pkg-config's answer is a list of flags
if cc -std=c11 -o "$scratch/pkg-consumer" "$consumer/consumer.c" $(pkg-config --cflags --libs quillon); then
  "$scratch/pkg-consumer" >/dev/null || fail "the consumer built with pkg-config does not run"
else
  fail "a consumer does not build with pkg-config"
fi

# Everything quillon-tools needs, down to the last dependency: what a
# minimal Debian would have to install for it.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
            --no-enhances quillon-tools | grep -v '^ ' | sort -u)
if desktop=$(grep -E '^(libqt6|qt6-|libllvm|libgl1|libegl|mesa)' <<<"$closure"); then
  fail "installing quillon-tools pulls in $(tr '\n' ' ' <<<"$desktop")"
fi

installed=0
if ! log=$(DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${packages[@]}" 2>&1); then
  echo "$log" >&2
  fail "apt cannot purge the packages"
fi
if ldconfig -p | grep -q 'libQuillon\.so\.1 '; then
  fail "the loader still knows libQuillon.so.1 after the purge"
fi
for package in "${packages[@]}"; do
  state=$(dpkg_state "$package")
  [[ -z $state || $state == not-installed ]] || fail "$package is left $state after the purge"
done

if [[ $failures -gt 0 ]]; then
  exit 1
fi
echo "check-clean-install: apt installs ${packages[*]}, they work as installed, quillon-tools needs no Qt, and they purge clean"
