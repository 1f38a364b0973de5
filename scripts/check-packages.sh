#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian packages with the README's own commands (Installing),
# which build with Debian's hardened flags by themselves, and checks them as
# a packager would: what each one holds, what it depends on, that lintian
# finds nothing to say (hardening included), that the runtime and tools
# packages unpacked together give a quillon command that runs with an empty
# environment; then installs them all with apt, uses them and purges them
# again (check-clean-install.sh).
#
#   scripts/check-packages.sh [BUILD_DIR]    (default build/package, configured afresh and built here)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package
build=$(realpath -m "${1:-build/package}")

# As the README writes them, configured afresh: the cache of an earlier run
# would keep options that the README does not give.
rm -f "$build/CMakeCache.txt"
if ! log=$(cmake -S . -B "$build" -G Ninja -DQLN_DEBIAN_PACKAGES=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1 &&
           cmake --build "$build" 2>&1); then
  echo "$log" | tail -n 40 >&2
  echo "check-packages: the packaging build in $build failed" >&2
  exit 1
fi
rm -f "$build"/*.deb "$build"/*.ddeb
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
debug_package_file() { ls "$build"/"$1"-dbgsym_*.ddeb; }
listing() { dpkg-deb --contents "$1" | awk '{print $6}'; }
# holds PACKAGE PATH...: each path is in the package.
holds() {
  local package=$1 contents
  shift
  contents=$(listing "$(package_file "$package")")
  for path in "$@"; do
    grep -qx "./$path" <<<"$contents" || fail "$package lacks $path"
  done
}
# lacks PACKAGE PATTERN...: no path of the package matches the pattern.
lacks() {
  local package=$1 contents
  shift
  contents=$(listing "$(package_file "$package")")
  for pattern in "$@"; do
    ! grep -q -- "$pattern" <<<"$contents" || fail "$package holds $pattern, which belongs elsewhere"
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
# build_id FILE: the GNU build id an ELF file carries.
build_id() { readelf -n "$1" | awk '/Build ID:/ {print $3}'; }

version=$(dpkg-deb --field "$(package_file libquillon1)" Version)
upstream_version=${version%-*}
libdir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(libquillon1 libquillon-dev quillon-tools quillscope python3-quillon)
programs=(libquillon1:"$libdir/libQuillon.so.$upstream_version" quillon-tools:usr/bin/quillon
          quillscope:usr/bin/Quillscope)

holds libquillon1 "$libdir/libQuillon.so.1" "$libdir/libQuillon.so.$upstream_version"
# The Helios DACs over USB: libusb, and the udev rule that lets the user at
# the seat open them.
holds libquillon1 usr/lib/udev/rules.d/60-quillon-helios.rules
depends libquillon1 libusb-1.0-0
lacks libquillon1 'include/' 'libQuillon\.so$' 'bin/'
[[ $(dpkg-deb --info "$(package_file libquillon1)" shlibs) == "libQuillon 1 libquillon1 (>= $version)" ]] ||
  fail "libquillon1 has no shlibs file naming itself"
[[ $(dpkg-deb --info "$(package_file libquillon1)" triggers) == "activate-noawait ldconfig" ]] ||
  fail "libquillon1 does not leave the loader's cache to the ldconfig trigger"
for script in preinst postinst prerm postrm; do
  ! dpkg-deb --info "$(package_file libquillon1)" "$script" >/dev/null 2>&1 || fail "libquillon1 has a $script"
done

# pkg-config and CMake look in the multiarch folder, for cross builds too.
holds libquillon-dev usr/include/quillon.h usr/include/quillon.hpp "$libdir/libQuillon.so" "$libdir/pkgconfig/quillon.pc" \
  "$libdir/cmake/Quillon/QuillonConfig.cmake" "$libdir/cmake/Quillon/QuillonConfigVersion.cmake"
lacks libquillon-dev 'libQuillon\.so\.' 'bin/' '^\./usr/lib/[^/][^/]*$'
[[ $(dpkg-deb --field "$(package_file libquillon-dev)" Depends) == "libquillon1 (= $version)" ]] ||
  fail "libquillon-dev must depend on libquillon1 (= $version) alone"

# The library and its development files install for several architectures
# at once. Their paths outside the multiarch folder are then shared by
# every architecture's package and must hold the same bytes in each: the
# headers and the udev rule as the sources have them, the documents made
# without the build's clock (the Debian changelog dated by the release).
release_date=$(sed -n "s/^## \[$upstream_version\] - \([0-9-]*\)$/\1/p" CHANGELOG.md)
for package in libquillon1 libquillon-dev; do
  [[ $(dpkg-deb --field "$(package_file "$package")" Multi-Arch) == same ]] || fail "$package is not Multi-Arch: same"
  while read -r path; do
    case $path in
      "./$libdir/"* | */) ;;
      ./usr/include/* | ./usr/lib/udev/rules.d/*)
        source=$(find library -name "${path##*/}" -print -quit)
        cmp -s "${source:-/dev/null}" <(dpkg-deb --fsys-tarfile "$(package_file "$package")" | tar -xO "$path") ||
          fail "$package: $path is not the same as the sources' ${source:-(none)}" ;;
      "./usr/share/doc/$package/"*) ;;
      *) fail "$package: $path lies outside $libdir and may differ between architectures" ;;
    esac
  done < <(listing "$(package_file "$package")")
  dpkg-deb --fsys-tarfile "$(package_file "$package")" |
    tar -xO "./usr/share/doc/$package/changelog.Debian.gz" | gzip -dc |
    grep "^ -- .*  $(LC_ALL=C date -u -R -d "$release_date")$" >/dev/null ||
    fail "$package: the Debian changelog is not dated by the release ($release_date), as CHANGELOG.md has it"
done
[[ $(dpkg-deb --field "$(debug_package_file libquillon1)" Multi-Arch) == same ]] ||
  fail "libquillon1-dbgsym is not Multi-Arch: same, as libquillon1"

holds quillon-tools usr/bin/quillon usr/share/man/man1/quillon.1.gz usr/share/doc/quillon-tools/json.md
lacks quillon-tools 'libQuillon' 'include/' 'Quillscope' 'applications/'
depends quillon-tools "libquillon1 (= $version)" libpng16-16 libc6
# The command line must install on a machine without a desktop.
! dpkg-deb --field "$(package_file quillon-tools)" Depends | grep -qi 'qt' ||
  fail "quillon-tools depends on Qt: $(dpkg-deb --field "$(package_file quillon-tools)" Depends)"

holds quillscope usr/bin/Quillscope usr/share/man/man1/Quillscope.1.gz usr/share/applications/quillscope.desktop \
  usr/share/icons/hicolor/scalable/apps/quillscope.svg usr/share/mime/packages/quillscope.xml
lacks quillscope 'libQuillon' 'include/' 'bin/quillon$'
depends quillscope "libquillon1 (= $version)" libqt6widgets6 libqt6svg6 libc6

python_dir=usr/lib/python3/dist-packages/quillon
holds python3-quillon "$python_dir/__init__.py" "$python_dir/_library.py" "$python_dir/py.typed"
lacks python3-quillon 'libQuillon' 'bin/' '__pycache__'
oldest_python=$(sed -n 's/^requires-python *= *">= *\([0-9.]*\)"$/\1/p' python/pyproject.toml)
depends python3-quillon "python3 (>= $oldest_python)" "libquillon1 (>= $version)"
# Byte-compiled when installed and cleaned before removal, as dh_python3's
# packages are, so that a purge leaves no __pycache__ behind.
dpkg-deb --info "$(package_file python3-quillon)" postinst | grep -x ' *py3compile -p python3-quillon' >/dev/null ||
  fail "python3-quillon's postinst does not byte-compile it (py3compile -p python3-quillon)"
dpkg-deb --info "$(package_file python3-quillon)" prerm | grep -x ' *py3clean -p python3-quillon' >/dev/null ||
  fail "python3-quillon's prerm does not clean its byte-compiled files (py3clean -p python3-quillon)"
[[ $(dpkg-deb --field "$(package_file python3-quillon)" Architecture) == all ]] ||
  fail "python3-quillon is not for all architectures"

for package in "${packages[@]}"; do
  holds "$package" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz" \
    "usr/share/doc/$package/changelog.Debian.gz"
  [[ $(dpkg-deb --field "$(package_file "$package")" Description | wc -l) -ge 3 ]] ||
    fail "$package has no long description"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for package in "${packages[@]}"; do
  dpkg-deb --extract "$(package_file "$package")" "$root"
done

# Stripped programs, each with its debug information in its -dbgsym
# package under the build id the program carries.
for entry in "${programs[@]}"; do
  package=${entry%%:*}
  path=${entry#*:}
  file -L "$root/$path" | grep -q ', stripped' || fail "$package: $path is not stripped"
  id=$(build_id "$root/$path")
  debug_file=usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  listing "$(debug_package_file "$package")" | grep -qx "./$debug_file" ||
    fail "$package-dbgsym lacks $debug_file, the debug information of $path"
done

desktop-file-validate "$root/usr/share/applications/quillscope.desktop" || fail "quillscope.desktop is not valid"
# The movie types, as the shared MIME database takes them in: each type the
# menu entry opens is defined, with its file name, and shared-mime-info
# does not name these files already.
mime=$root/usr/share/mime
if ! log=$(XDG_DATA_DIRS=$root/usr/share update-mime-database "$mime" 2>&1) || [[ -n $log ]]; then
  echo "$log" >&2
  fail "update-mime-database does not take in quillscope.xml"
fi
for entry in application/x-ilda:ild application/x-zpm:zpm; do
  type=${entry%:*}
  suffix=${entry#*:}
  grep -qx "MimeType=.*$type;.*" "$root/usr/share/applications/quillscope.desktop" ||
    fail "quillscope.desktop does not open $type"
  grep -qx "[0-9]*:$type:\*\.$suffix" "$mime/globs2" || fail "quillscope.xml does not give *.$suffix files $type"
  ! grep -q "pattern=\"\*\.$suffix\"" /usr/share/mime/packages/freedesktop.org.xml ||
    fail "shared-mime-info names *.$suffix files already; quillscope.xml must take its name"
done
for page in quillon Quillscope; do
  bash docs/man/check-man-page.sh "$root/usr/share/man/man1/$page.1.gz" || fail "the manual page $page(1) is not sound"
done

env -i "$root/usr/bin/quillon" info "$build/sample-movies/star.zpm" | grep -q '^Movie frames' ||
  fail "the unpacked quillon command does not run"
env -i QUILLON_LIBRARY="$root/$libdir/libQuillon.so.1" PYTHONPATH="$root/usr/lib/python3/dist-packages" \
  PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
  "import quillon, sys; sys.exit(0 if len(quillon.open('$build/sample-movies/star.zpm')) > 0 else 1)" ||
  fail "the unpacked Python package does not load a movie"

# lintian, Debian's own checker: no error and no warning, but those that
# only an upload to the Debian archive can answer (README, Installing), and
# no word on the binaries' hardening, which it says in notes only.
archive_only_tags='initial-upload-closes-no-bugs'
if ! lintian_output=$(lintian --display-info --fail-on none "$build"/*.deb "$build"/*.ddeb 2>&1); then
  echo "$lintian_output" >&2
  fail "lintian could not check the packages"
elif complaints=$(grep -E '^[EW]: |^I: [^:]+: hardening-' <<<"$lintian_output" |
                    grep -vwE "$archive_only_tags"); then
  echo "$complaints" >&2
  fail "lintian finds fault with the packages"
fi

if [[ $failures -gt 0 ]]; then
  exit 1
fi
echo "check-packages: ${packages[*]} $version and their -dbgsym packages are sound"

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
"${as_root[@]}" bash scripts/check-clean-install.sh "$build"
