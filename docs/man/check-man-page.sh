#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a manual page as man and lintian read it: it formats without a
# warning from groff or man. Given the program too, also checks that the
# page names every subcommand and every option the program's usage texts
# name, so that the page cannot fall behind the program.
#
#   check-man-page.sh PAGE [PROGRAM]
set -euo pipefail
page=$1
program=${2:-}
failures=0

# man's own check, as lintian runs it: warnings on, output thrown away.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [[ -n "$warnings" ]]; then
  echo "$page: man warns:" >&2
  echo "$warnings" >&2
  failures=$((failures + 1))
fi
if [[ -z "$program" ]]; then
  [[ $failures -eq 0 ]]
  exit
fi

text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
# usage_of ARGUMENT...: what the program prints when its arguments are wrong.
usage_of() { "$program" "$@" 2>&1 || true; }
usage=$(usage_of)
# The usage lists the subcommands one a line under "commands:".
subcommands=$(awk '/^commands:/ { listed = 1; next } /^[a-z]/ { listed = 0 } listed { print $1 }' <<<"$usage" | sort -u)
if [[ -z "$subcommands" ]]; then
  echo "$program names no subcommand in its usage:" >&2
  echo "$usage" >&2
  exit 1
fi
subcommand_entries=$(sed -n '/^SUBCOMMANDS/,/^[A-Z]/p' <<<"$text")
options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" || true)
for subcommand in $subcommands; do
  grep -qE "^ {7}$subcommand( |$)" <<<"$subcommand_entries" ||
    { echo "$page has no entry for the subcommand $subcommand" >&2; failures=$((failures + 1)); }
  # Bare, dacs looks for DACs on the network; its one option is in the
  # general usage.
  [[ $subcommand == dacs ]] && continue
  options+=$'\n'$(usage_of "$subcommand" | grep -oE -- '--[a-z][a-z-]*' || true)
done
while read -r option; do
  [[ -z "$option" ]] && continue
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$text" ||
    { echo "$page does not describe the option $option" >&2; failures=$((failures + 1)); }
done < <(sort -u <<<"$options")
[[ $failures -eq 0 ]]
