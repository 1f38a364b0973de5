#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that scripts/check-packages.sh made with apt,
# as a user installs them, and uses them as installed: the quillon command
# and Quillscope run, the manual pages and the menu entry are where their
# tools look, the movie types are in the shared MIME database and opened by
# Quillscope, the Python package is byte-compiled and loads a movie for root
# and for a user, and a C program builds against libquillon-dev through
# pkg-config and through CMake. Shows too that quillon-tools needs no Qt,
# down to the last dependency. Then purges the packages again, and with them
# any that apt brought in for them, and fails on every file or folder that
# is not as it was before: the install roots (/usr, /etc and dpkg's own
# records) are listed before and after. Debian's own Python (/usr/bin/python3)
# is the one python3-quillon is for, and it writes its byte-compiled files as
# it always does. Needs root; refuses to run where any of the packages is
# installed already, so that nobody's own installation is purged.
#
#   sudo scripts/check-clean-install.sh [BUILD_DIR]   (default build/package, packed)
set -euo pipefail
cd "$(dirname "$0")/.."
# Python writes its byte-compiled files beside the modules, as on any
# machine, whatever the caller's environment says.
unset PYTHONDONTWRITEBYTECODE PYTHONPYCACHEPREFIX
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
# What the install brings besides the packages themselves, which the purge
# takes away again.
brought=()
while read -r package; do
  [[ " ${packages[*]} " == *" $package "* ]] || brought+=("$package")
done < <("${apt[@]}" --simulate install --no-install-recommends "${files[@]}" | awk '/^Inst / {print $2}')
purged=("${packages[@]}" "${brought[@]}")
scratch=$(mktemp -d)
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${purged[@]}" >/dev/null 2>&1 ||
      echo "check-clean-install: purging ${purged[*]} failed; remove them by hand" >&2
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# Every path below the roots that packages install to and that their
# maintainer scripts and triggers write; /usr/local is the machine owner's.
install_roots() {
  find /usr /etc /var/lib/dpkg/info -path /usr/local -prune -o -print | LC_ALL=C sort
}
install_roots >"$scratch/before"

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

# A user reads the movie too; root's own settings stay out of it.
chmod 755 "$scratch"
movie=$scratch/star.zpm
install -m 644 "$build/sample-movies/star.zpm" "$movie"
env -i PATH=/usr/bin:/bin quillon info "$movie" | grep -q '^Movie frames' || fail "the installed quillon does not run"
# Quillscope stays open until it is closed: still running after a few
# seconds means it started.
status=0
HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache QT_QPA_PLATFORM=offscreen \
  timeout 5 Quillscope "$movie" >/dev/null 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "the installed Quillscope ended at once (status $status)"

# Byte-compiled by its postinst; root's Python and a user's load it as installed.
python_package=$(dpkg -L python3-quillon | grep '/quillon/__init__\.py$')
python_package=${python_package%/*}
compiled=("$python_package"/__pycache__/__init__.cpython-*.pyc)
[[ -e ${compiled[0]} ]] || fail "python3-quillon was not byte-compiled when installed (no $python_package/__pycache__)"
load_movie="import quillon, sys; sys.exit(0 if len(quillon.open('$movie')) > 0 else 1)"
(cd / && /usr/bin/python3 -c "$load_movie") || fail "the installed Python package does not load a movie for root"
(cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME=/nonexistent /usr/bin/python3 -c "$load_movie") ||
  fail "the installed Python package does not load a movie for a user"

# The shared MIME database and the desktop's list of what opens which
# type were brought up to date by their triggers.
for type in application/x-ilda application/x-zpm; do
  [[ -e /usr/share/mime/$type.xml ]] || fail "the shared MIME database does not know $type"
  grep -qx "$type=\(.*;\)\?quillscope\.desktop;.*" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop does not open $type with Quillscope (mimeinfo.cache)"
done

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
if ! log=$(DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${purged[@]}" 2>&1); then
  echo "$log" >&2
  fail "apt cannot purge the packages"
fi
install_roots >"$scratch/after"
if left=$(LC_ALL=C comm -13 "$scratch/before" "$scratch/after" | grep .); then
  echo "$left" >&2
  fail "the purge leaves these behind"
fi
if gone=$(LC_ALL=C comm -23 "$scratch/before" "$scratch/after" | grep .); then
  echo "$gone" >&2
  fail "these were there before the install and are gone after the purge"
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
echo "check-clean-install: apt installs ${packages[*]}, they work as installed, quillon-tools needs no Qt, and a purge leaves nothing"
