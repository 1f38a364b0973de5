#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian packages of a build and checks them as a packager would:
# what each one holds, what it depends on, and that the runtime and tools
# packages unpacked together give a quillon command that runs with an empty
# environment.
#
#   scripts/check-packages.sh [BUILD_DIR]    (default build/release, built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")

rm -f "$build"/*.deb
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
  echo "$log" >&2
  exit 1
fi

failures=0
fail() {
  echo "check-packages: $*" >&2
  failures=$((failures + 1))
}
package_file() { ls "$build"/"$1"_*.deb; }
# holds PACKAGE PATH...: each path is in the package.
holds() {
  local package=$1 listing
  shift
  listing=$(dpkg-deb --contents "$(package_file "$package")" | awk '{print $6}')
  for path in "$@"; do
    grep -qx "./$path" <<<"$listing" || fail "$package lacks $path"
  done
}
# lacks PACKAGE PATTERN...: no path of the package matches the pattern.
lacks() {
  local package=$1 listing
  shift
  listing=$(dpkg-deb --contents "$(package_file "$package")" | awk '{print $6}')
  for pattern in "$@"; do
    ! grep -q -- "$pattern" <<<"$listing" || fail "$package holds $pattern, which belongs elsewhere"
  done
}
# depends PACKAGE DEPENDENCY...: each one is among the package's Depends.
depends() {
  local package=$1 field
  shift
  field=$(dpkg-deb --field "$(package_file "$package")" Depends)
  for dependency in "$@"; do
    grep -qF -- "$dependency" <<<"$field" || fail "$package does not depend on $dependency (Depends: $field)"
  done
}

version=$(dpkg-deb --field "$(package_file libquillon1)" Version)
libdir=$(dpkg-deb --contents "$(package_file libquillon1)" | awk '{print $6}' |
         grep -m1 'libQuillon\.so\.1$' | sed 's|^\./||; s|/libQuillon\.so\.1$||')

holds libquillon1 "$libdir/libQuillon.so.1" "$libdir/libQuillon.so.$version"
lacks libquillon1 'include/' 'libQuillon\.so$' 'bin/'
[[ $(dpkg-deb --info "$(package_file libquillon1)" shlibs) == "libQuillon 1 libquillon1 (>= $version)" ]] ||
  fail "libquillon1 has no shlibs file naming itself"

holds libquillon-dev usr/include/quillon.h usr/include/quillon.hpp "$libdir/libQuillon.so" "$libdir/pkgconfig/quillon.pc" \
  "$libdir/cmake/Quillon/QuillonConfig.cmake" "$libdir/cmake/Quillon/QuillonConfigVersion.cmake"
lacks libquillon-dev 'libQuillon\.so\.' 'bin/'
[[ $(dpkg-deb --field "$(package_file libquillon-dev)" Depends) == "libquillon1 (= $version)" ]] ||
  fail "libquillon-dev must depend on libquillon1 (= $version) alone"

holds quillon-tools usr/bin/quillon usr/bin/Quillscope
lacks quillon-tools 'libQuillon' 'include/'
depends quillon-tools "libquillon1 (= $version)" libqt6widgets6 libpng16-16 libc6

python_dir=usr/lib/python3/dist-packages/quillon
holds python3-quillon "$python_dir/__init__.py" "$python_dir/_library.py" "$python_dir/py.typed"
lacks python3-quillon 'libQuillon' 'bin/' '__pycache__'
depends python3-quillon python3 "libquillon1 (= $version)"
[[ $(dpkg-deb --field "$(package_file python3-quillon)" Architecture) == all ]] ||
  fail "python3-quillon is not for all architectures"

for package in libquillon1 libquillon-dev quillon-tools python3-quillon; do
  holds "$package" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for package in libquillon1 quillon-tools python3-quillon; do
  dpkg-deb --extract "$(package_file "$package")" "$root"
done
env -i "$root/usr/bin/quillon" info "$build/sample-movies/star.zpm" | grep -q '^Movie frames' ||
  fail "the unpacked quillon command does not run"
env -i QUILLON_LIBRARY="$root/$libdir/libQuillon.so.1" PYTHONPATH="$root/usr/lib/python3/dist-packages" \
  PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
  "import quillon, sys; sys.exit(0 if len(quillon.open('$build/sample-movies/star.zpm')) > 0 else 1)" ||
  fail "the unpacked Python package does not load a movie"

if [[ $failures -gt 0 ]]; then
  exit 1
fi
echo "check-packages: libquillon1, libquillon-dev, quillon-tools and python3-quillon $version are sound"
