#!/bin/bash
# Model steps per second with the largest particle count: the native dravikrun and the same
# source in WebAssembly under Node, run by turns, medians of each. Run by hand:
#   bash bench/dravik/wasm_vs_native.sh [BUILD_DIR] [RUNS] [STEPS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
steps=${3:-40000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rate() { "$@" --particles 101 --steps "$steps" --rate "$work/pv.dat" | awk '{print $4}'; }
native=() wasm=()
for ((k = 0; k < runs; ++k)); do
  native+=("$(rate "$build/dravik/dravikrun")")
  wasm+=("$(rate node "$build/web/dravikrun.js")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
n=$(median "${native[@]}")
w=$(median "${wasm[@]}")
echo "native steps/s: ${native[*]} (median $n)"
echo "wasm   steps/s: ${wasm[*]} (median $w)"
awk -v n="$n" -v w="$w" 'BEGIN {printf "wasm / native: %.2f\n", w / n}'
