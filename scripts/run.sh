#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh base
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
