#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmark suite in its own optimised build folder (build-bench)
# and runs it; the table of figures against their baselines comes last.
#
#   bash scripts/bench.sh                 the 4 MB movies
#   bash scripts/bench.sh --large         the 64 MB movies as well
#   bash scripts/bench.sh --benchmark_filter='Points/'   any option of the suite
#   bash scripts/bench.sh --drawing       Quillscope's frame drawing, timeline and playback instead
#   bash scripts/bench.sh --python        the Python package's whole-movie arrays against ctypes loops
#
# Every benchmark runs 5 times, interleaved in random order with the others,
# and the figures are the medians: a baseline and its measurement see the
# same machine, however busy it is.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLN_BUILD_TESTS=OFF >/dev/null

if [[ ${1:-} == --drawing ]]; then
  shift
  cmake --build "$build" --target quillscope-draw-bench quillscope-thumbnail-bench quillscope-playback-bench
  "$build/bench/quillscope-draw-bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
  "$build/bench/quillscope-thumbnail-bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"
  exec "$build/bench/quillscope-playback-bench" "$@"
fi
cmake --build "$build" --target quillon-bench
if [[ ${1:-} == --python ]]; then
  exec env QUILLON_LIBRARY="$build/library/interface/libQuillon.so.1" /usr/bin/python3 bench/python_points.py
fi

args=()
for arg in "$@"; do
  [[ $arg == --large ]] && arg=--qln_large
  args+=("$arg")
done
exec "$build/bench/quillon-bench" \
  --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  "${args[@]}"
