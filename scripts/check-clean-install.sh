#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages of a build into a fresh, minimal Debian 12
# made with debootstrap, as a user on a clean machine would install them
# with apt, and runs the installed quillon and Quillscope there. Needs root
# and the network (a few minutes); not part of the test command, which
# checks the packages' contents and dependencies instead.
#
#   sudo scripts/check-clean-install.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
if [[ $(id -u) -ne 0 ]]; then
  echo "check-clean-install: run as root (debootstrap and chroot need it)" >&2
  exit 2
fi
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

root=$(mktemp -d)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root" "$root.log"
}
trap cleanup EXIT

(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null 2>&1)
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
mkdir -p "$root/packages"
cp "$build"/libquillon1_*.deb "$build"/quillon-tools_*.deb "$root/packages/"
cp "$build/sample-movies/star.zpm" "$root/"
cp /etc/resolv.conf "$root/etc/"
mount --bind /proc "$root/proc"
log=$root.log
chroot "$root" bash -c '
  set -euo pipefail
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /packages/*.deb >/dev/null
  quillon info /star.zpm | grep -q "^Movie frames"
  ! ldd /usr/bin/Quillscope | grep "not found"
  # Quillscope stays open until it is closed: still running after a few
  # seconds means it started.
  status=0
  QT_QPA_PLATFORM=offscreen timeout 5 Quillscope || status=$?
  [[ $status -eq 124 ]]' >"$log" 2>&1 || {
  cat "$log" >&2
  echo "check-clean-install: the installed packages do not work on a clean Debian 12" >&2
  exit 1
}
echo "check-clean-install: apt installs the packages on a clean Debian 12; quillon and Quillscope run"
