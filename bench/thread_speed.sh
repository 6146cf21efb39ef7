#!/usr/bin/env bash
# Steps per second of the engine with 1, 2, ... threads, side by side in one run: the runs take
# turns, round after round, so that a busy machine's load hits every column alike, and the
# medians of wall-clock steps per second are printed (threads shorten the wall time, not the
# processor time), with each column's ratio to one thread.
#
#   native  build/bench/filmsim/filmsim_speed --threads N
#   wasm    node build/web-build/filmsim_speed_threads.js --threads N (the threaded WebAssembly
#           engine under Node, as the page runs it when cross-origin isolated)
#   before  a filmsim_speed of another build (--before FILE), e.g. of the code before threads:
#           one column at one thread, for "no slower than before"
#
# usage: bench/thread_speed.sh [--build DIR] [--rounds N] [--seconds S] [--threads "1 2"]
#                              [--atoms "41 230 752"] [--before FILE] [--no-wasm]
#   The crossover (below it the calling thread does all): --atoms "64 100 150 230 298" with
#   FILMSIM_THREADED_FROM=0 in the environment, so that every size runs threaded.
#   Take figures on a quiet machine: `cat /proc/loadavg` well below 1 per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build rounds=5 seconds=1 threads="1 2" atoms="41 230 752" before="" wasm=1
while (($#)); do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift ;;
    --rounds) rounds=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --threads) threads=$2; shift ;;
    --atoms) atoms=$2; shift ;;
    --before) before=$2; shift ;;
    --no-wasm) wasm=0 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
  shift
done
native=$build/bench/filmsim/filmsim_speed web=$build/web-build/filmsim_speed_threads.js
[[ -x $native ]] || { echo "$native is missing: cmake --build $build --target filmsim_speed" >&2; exit 1; }
((wasm == 0)) || [[ -e $web ]] || { echo "$web is missing: cmake --build $build --target web_engine" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

columns=()
[[ -z $before ]] || columns+=(before)
for t in $threads; do columns+=("native:$t"); done
if ((wasm)); then for t in $threads; do columns+=("wasm:$t"); done; fi

run() { # COLUMN: appends "atoms wall_steps/s" lines to $work/COLUMN
  local column=$1 command
  case $column in
    before) command=("$before") ;;
    native:*) command=("$native" --threads "${column#*:}") ;;
    wasm:*) command=(node "$web" --threads "${column#*:}") ;;
  esac
  # shellcheck disable=SC2086  # the sizes are words
  "${command[@]}" --seconds "$seconds" $atoms >"$work/out" || { echo "${command[*]} failed" >&2; exit 1; }
  awk '$1 == "atoms" { print $2, $6 }' "$work/out" >>"$work/$column"
}

for ((round = 1; round <= rounds; ++round)); do
  order=("${columns[@]}")
  # Every other round in the opposite order.
  if ((round % 2 == 0)); then
    order=()
    for ((k = ${#columns[@]} - 1; k >= 0; --k)); do order+=("${columns[k]}"); done
  fi
  for c in "${order[@]}"; do run "$c"; done
done

echo "median wall-clock steps per second over $rounds rounds of $seconds s (ratio to the same engine's one thread)"
header="atoms"
for c in "${columns[@]}"; do header+=" | $c"; done
echo "$header"
for a in $atoms; do
  line=$a
  for c in "${columns[@]}"; do
    m=$(awk -v a="$a" '$1 == a { print $2 }' "$work/$c" | median)
    base_column=${c%%:*}:1
    [[ $c == before ]] && base_column=native:1
    if [[ -f $work/$base_column ]]; then
      b=$(awk -v a="$a" '$1 == a { print $2 }' "$work/$base_column" | median)
      line+=$(awk -v m="$m" -v b="$b" 'BEGIN { printf " | %.0f (%.2f)", m, m / b }')
    else
      line+=$(printf ' | %.0f' "$m")
    fi
  done
  echo "$line"
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
