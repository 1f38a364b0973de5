#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes every target for a bounded time, all targets at once, and fails on
# any crash, leak, hang or oversized allocation, and on a target that runs
# fewer than 50 inputs a CPU second: one that slow fuzzes almost nothing.
#
#   scripts/fuzz.sh [SECONDS [WORKERS]]
#
# SECONDS per target (default 60); WORKERS fuzzing processes per target
# (default 1). A long run, for instance half an hour with two workers each:
#
#   scripts/fuzz.sh 1800 2
#
# With clang the targets are built with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in $FUZZ_BUILD_DIR (default build/fuzz). New
# inputs go to $FUZZ_BUILD_DIR/fuzz-runs/TARGET/corpus, findings beside it;
# the committed corpus in fuzz/corpus is read, never written. A finding that
# is kept belongs in fuzz/corpus/TARGET, where every build replays it.
#
# Without clang the committed corpus is replayed by the sanitizer build's
# tests instead.
#
# The speed of a target is its executions over the CPU time its processes
# took (user and system), not over the wall clock: all targets run at once,
# so on a machine of two cores each has a fraction of one.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
workers=${2:-1}
# The library target, whose inputs may promise 65 535 frames that every
# save then writes, runs some 140 a CPU second; the others some 750 and more.
least_rate=50
build=${FUZZ_BUILD_DIR:-build/fuzz}
# Target name, corpus folder and longest input. ILDA inputs may be long
# enough for a full set of colour tables and for a frame of more points
# than the conversion copies at one look.
# A DAC's replies and datagrams are short; a DAC model's command stream
# holds a data command of a few hundred points.
targets=(ilda_sections:ilda:16384 zpm_buffer:zpm:4096 palette_text:palette:4096 library:library:16384
  etherdream_replies:etherdream-replies:1024 dac_model:etherdream-model:8192 idn_service:idn:8192
  lasercube_replies:lasercube-replies:2048 helios_status:helios-status:512)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: no clang, replaying the committed corpus under the sanitizers"
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize --target $(for entry in "${targets[@]}"; do echo "fuzz_${entry%%:*}"; done)
  ctest --preset sanitize -L fuzz
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQLN_SANITIZE=address,undefined -DQLN_LIBFUZZER=ON -DQLN_WERROR=ON >/dev/null
cmake --build "$build" --target $(for entry in "${targets[@]}"; do echo "fuzz_${entry%%:*}"; done)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
runs="$build/fuzz-runs"
pids=()
for entry in "${targets[@]}"; do
  IFS=: read -r target corpus longest <<<"$entry"
  work="$runs/$corpus"
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  parallel=()
  dictionary=()
  [[ -f "fuzz/$corpus.dict" ]] && dictionary=(-dict="fuzz/$corpus.dict")
  # Fork mode passes over timeouts and running out of memory unless told not to.
  [[ "$workers" -gt 1 ]] && parallel=(-fork="$workers" -ignore_timeouts=0 -ignore_ooms=0)
  # A movie of a few KB may cost the fixed frame arrays (a few MB), never
  # more; any single allocation above the limit is a finding.
  # The subshell's `times` gives the CPU time of the fuzzer and of the
  # processes it waited for (the workers of fork mode).
  (
    status=0
    "$build/fuzz/fuzz_$target" "${parallel[@]}" \
      -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 -max_len="$longest" \
      -print_final_stats=1 "${dictionary[@]}" -artifact_prefix="$work/" \
      "$work/corpus" "fuzz/corpus/$corpus" >"$work/log.txt" 2>&1 || status=$?
    times >"$work/cpu.txt"
    exit $status
  ) &
  pids+=($!)
done

# Milliseconds of CPU of the children in the output of `times`, whose second
# line is theirs ("1m2.500s 0m0.250s": user, system).
cpu_milliseconds() {
  awk 'NR == 2 { total = 0; for (i = 1; i <= 2; i++) { split($i, part, "m"); sub("s", "", part[2]); total += part[1] * 60 + part[2] }
         printf "%d\n", total * 1000 }' "$1"
}

failed=0
for i in "${!targets[@]}"; do
  IFS=: read -r target corpus longest <<<"${targets[$i]}"
  work="$runs/$corpus"
  status=0
  wait "${pids[$i]}" || status=$?
  executions=$(grep -Eo '^#[0-9]+' "$work/log.txt" | tail -n 1 | tr -d '#' || true)
  executions=${executions:-0}
  findings=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  milliseconds=$(cpu_milliseconds "$work/cpu.txt")
  rate=$((executions * 1000 / (milliseconds > 0 ? milliseconds : 1)))
  echo "fuzz_$target: $executions executions, $rate a CPU second ($((milliseconds / 1000)) s of CPU), $findings findings, exit $status"
  if [[ $status -ne 0 || $findings -ne 0 ]]; then
    failed=1
    grep -E 'ERROR|SUMMARY|broken invariant|Test unit written' "$work/log.txt" | head -n 20 || true
    echo "  log: $work/log.txt"
  fi
  if [[ $rate -lt $least_rate ]]; then
    failed=1
    echo "  fewer than $least_rate executions a CPU second: the target fuzzes almost nothing"
  fi
done
exit $failed
