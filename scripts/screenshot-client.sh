#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes pictures of Quillscope's windows on a virtual X display: Form1 after
# it has opened a movie and fetched its first point, the viewer playing
# that movie, the viewer paused on a point of its point table, and the
# viewer's frame in the beam look.
#   scripts/screenshot-client.sh [MOVIE [PICTURE.png [VIEWER.png [POINTS.png [BEAM.png]]]]]
# MOVIE defaults to the build's 3D sample movie, PICTURE to quillscope.png,
# VIEWER to quillscope-viewer.png, POINTS to quillscope-points.png, BEAM to
# quillscope-beam.png.
# BUILD_DIR names the build to use (default build/release, made with the
# release preset when it does not exist yet).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -gt 5 ]]; then
  echo "usage: $0 [MOVIE [PICTURE.png [VIEWER.png [POINTS.png [BEAM.png]]]]]" >&2
  exit 2
fi
build=${BUILD_DIR:-build/release}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target quillscope_snapshot samples >/dev/null

movie=$(realpath "${1:-$build/sample-movies/spiral-3d.ild}")
picture=$(realpath -m "${2:-quillscope.png}")
viewer=$(realpath -m "${3:-quillscope-viewer.png}")
points=$(realpath -m "${4:-quillscope-points.png}")
beam=$(realpath -m "${5:-quillscope-beam.png}")

# A real X server, so that fonts and widgets are drawn as on a desktop.
# Leaks of the X and D-Bus client libraries are no concern of a picture.
# Opened from its own folder, so the movie's name (its path) shows as the
# file's name alone rather than where this checkout lies.
snapshot=$(realpath "$build/tests/client/quillscope_snapshot")
cd "$(dirname "$movie")"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
  "$snapshot" "$(basename "$movie")" "$picture" "$viewer" "$points" "$beam"
echo "$picture"
echo "$viewer"
echo "$points"
echo "$beam"
