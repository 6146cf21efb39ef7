#!/bin/bash
# The same isotherm from the native model and from the WebAssembly one under Node: both logs
# must be equal byte for byte, and hold equilibrium points (an empty log would compare equal
# too). Usage: dravik_same_log.sh NATIVE_DRAVIKRUN WASM_DRAVIKRUN_JS
set -euo pipefail
native=$1
wasm=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# settings | the fewest log lines the run must give
cases=(
  "--particles 50 --temperature 5000 --steps 120000|4"
  "--particles 101 --temperature 3300 --pressure 6 --dp 0.25 --seed 7 --steps 40000|3"
  "--particles 12 --temperature 4200 --pressure 3 --dp 0.5 --threshold 20 --seed 4000000000 --steps 100000|3"
)
status=0
for entry in "${cases[@]}"; do
  settings=${entry%|*}
  fewest=${entry#*|}
  # shellcheck disable=SC2086  # the settings are words
  "$native" $settings "$work/native.dat"
  # shellcheck disable=SC2086
  node "$wasm" $settings "$work/wasm.dat"
  lines=$(grep -c $'\r$' "$work/native.dat" || true)
  if ! cmp "$work/native.dat" "$work/wasm.dat"; then
    echo "FAIL ($settings): the logs differ"; diff "$work/native.dat" "$work/wasm.dat" | head; status=1
  elif (( lines < fewest )); then
    echo "FAIL ($settings): $lines lines, expected at least $fewest"; status=1
  else
    echo "ok ($settings): $lines equal lines"
  fi
done
exit $status
