#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs the main job: Quillscope with
# the library beside it, playing a sample movie in its viewer, the Open
# dialog on the sample movies; on a machine without a display, the quillon
# tool's summary of a sample movie instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh base
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

build=build/release
samples=$build/sample-movies
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x $build/client/Quillscope ]]; then
  echo "Sample movies for the Open dialog: $samples"
  cd "$samples"
  exec "../client/Quillscope" "$PWD/spiral-3d.ild"
fi
echo "No display here: the quillon tool's summary of $samples/spiral-3d.ild instead."
exec "$build/tools/quillon/quillon" info "$samples/spiral-3d.ild"
