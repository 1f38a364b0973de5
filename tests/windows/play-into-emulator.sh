#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the host's DAC emulator, plays into it from the Windows program under
# wine, and checks what the emulator showed: every point of both loops.
#   play-into-emulator.sh QUILLON PROTOCOL WINE PLAY_TEST WORK
set -euo pipefail
quillon=$1 protocol=$2 wine=$3 play_test=$4 work=$5
mkdir -p "$work"
log="$work/$protocol-emulator.txt"
record="$work/$protocol-shown.zpm"
rm -f "$log" "$record"
"$quillon" dac-emulator "$protocol" --port 0 --bind 127.0.0.1 --once --record "$record" >"$log" 2>&1 &
emulator=$!
trap 'kill "$emulator" 2>/dev/null || true' EXIT
port=
for _ in $(seq 250); do
  port=$(sed -n 's/.* port \([0-9]*\)$/\1/p' "$log")
  [[ -n $port ]] && break
  sleep 0.02
done
[[ -n $port ]] || { cat "$log"; exit 1; }
"$wine" "$play_test" "$protocol://127.0.0.1:$port"
for _ in $(seq 500); do
  kill -0 "$emulator" 2>/dev/null || break
  sleep 0.02
done
wait "$emulator"
shown=$("$quillon" points "$record" | grep -c ' lit$')
echo "the emulator showed $shown lit points"
[[ $shown == 1000 ]]
