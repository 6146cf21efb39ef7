#!/usr/bin/env bash
# The WebAssembly engine under Node beside the native engine of the same build, on the same
# work, in one run: the two take turns, round after round, so that both share the load of a busy
# machine alike, and the medians are printed.
#
#   steps   steps per second of a simulate frame on the bench crystals of 41, 230, 298 and 752
#           atoms: build/bench/filmsim/filmsim_speed (native) against
#           build/web-build/filmsim_speed.js (the same program compiled by emscripten). The
#           figure is steps per second of processor time (user + system), which a busy machine
#           disturbs far less than the clock on the wall; the wall figure is printed beside it.
#   films   the time to record each prepared film (its recipe's frames, or --frames N) with
#           build/bin/filmrec against node build/web/filmrec.js, in processor and wall seconds;
#           the records of each pair are compared byte for byte.
#
# usage: bench/web_speed.sh [steps] [films] [--build DIR] [--rounds N] [--seconds S]
#                           [--kernels "sse2 avx2"] [--frames N] [--only "tovik quenby"]
#   (no part named: both.) --kernels also times the native program with each named x86 kernel
#   forced through FILMSIM_PAIR_KERNEL (narrower vectors than the machine's widest; the films
#   are the same with every kernel). Build first: cmake --build build --target filmsim_speed
#   filmrec web_engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build rounds=5 seconds=1 kernels="" frames="" only="quenby tovik marlo sadrel pembly"
parts=()
while (($#)); do
  case $1 in
    steps | films) parts+=("$1") ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --rounds) rounds=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --kernels) kernels=$2; shift ;;
    --frames) frames=$2; shift ;;
    --only) only=$2; shift ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
  shift
done
((${#parts[@]})) || parts=(steps films)

native_speed=$build/bench/filmsim/filmsim_speed web_speed=$build/web-build/filmsim_speed.js
native_rec=$build/bin/filmrec web_rec=$build/web/filmrec.js
for file in "$native_speed" "$web_speed" "$native_rec" "$web_rec"; do
  [[ -e $file ]] || { echo "$file is missing: cmake --build $build --target filmsim_speed filmrec web_engine" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores; node $(node --version)"
echo "load average at start: $(load)"

# ---- steps per second -------------------------------------------------------------------
# One column per engine: "native" (the machine's widest kernel), "native-<kernel>" forced,
# "wasm". Each run appends "atoms steps/s wall_steps/s" lines to $work/<column>.
speed_run() { # COLUMN COMMAND...
  local column=$1
  shift
  "$@" --seconds "$seconds" >"$work/out" || { echo "$* failed" >&2; exit 1; }
  sed -n 's/^kernel //p' "$work/out" >"$work/$column.kernel"
  awk '$1 == "atoms" { print $2, $4, $6 }' "$work/out" >>"$work/$column"
}

steps_part() {
  local columns=(native) k round
  for k in $kernels; do columns+=("native-$k"); done
  columns+=(wasm)
  echo
  echo "steps per second, $rounds rounds of $seconds s per crystal, engines taking turns"
  for ((round = 1; round <= rounds; ++round)); do
    # Every other round the other engine goes first.
    local order=("${columns[@]}")
    ((round % 2)) || order=(wasm "${columns[@]:0:${#columns[@]}-1}")
    for k in "${order[@]}"; do
      case $k in
        native) speed_run native "$native_speed" ;;
        native-*) FILMSIM_PAIR_KERNEL=${k#native-} speed_run "$k" "$native_speed" ;;
        wasm) speed_run wasm node "$web_speed" ;;
      esac
    done
  done
  local header="atoms" atoms c
  for c in "${columns[@]}"; do header+=$(printf ' | %s: %s' "$c" "$(cat "$work/$c.kernel")"); done
  for c in "${columns[@]:0:${#columns[@]}-1}"; do header+=" | wasm / $c"; done
  echo "$header"
  echo "(median steps/s of processor time, in brackets of wall time)"
  for atoms in 41 230 298 752; do
    local line=$atoms ratios="" cpu wall
    declare -A median=()
    for c in "${columns[@]}"; do
      cpu=$(awk -v a="$atoms" '$1 == a { print $2 }' "$work/$c" | median)
      wall=$(awk -v a="$atoms" '$1 == a { print $3 }' "$work/$c" | median)
      line+=$(printf ' | %10.0f (%.0f)' "$cpu" "$wall")
      median[$c]=$cpu
    done
    for c in "${columns[@]:0:${#columns[@]}-1}"; do
      ratios+=$(awk -v w="${median[wasm]}" -v n="${median[$c]}" 'BEGIN { printf " | %.2f", w / n }')
    done
    echo "$line$ratios"
  done
}

# ---- film recording time ------------------------------------------------------------------
record() { # RECORDER... -- FILM FOLDER: appends "cpu wall" to $work/<FILM>.<kind>
  local film=${*: -2:1} folder=${*: -1} source seed count
  local recorder=("${@:1:$#-3}")
  source=$root/films/$film
  seed=$(awk '$1 == "seed" { print $2 }' "$source/recipe")
  count=${frames:-$(awk '$1 == "frames" { print $2 }' "$source/recipe")}
  rm -rf "$folder"
  mkdir "$folder"
  cp "$source"/*.dat "$folder"/
  local TIMEFORMAT='%U %S %R'
  { time "${recorder[@]}" --dir "$folder" --seed "$seed" --frames "$count" --script "$source/script.txt" \
      >"$folder/console.txt" 2>&1; } 2>"$work/time" || { echo "${recorder[*]} failed on $film" >&2; exit 1; }
  awk '{ print $1 + $2, $3 }' "$work/time"
}

films_part() {
  local round film
  echo
  echo "recording time of the films (${frames:+$frames frames each, }$rounds rounds, recorders taking turns)"
  for ((round = 1; round <= rounds; ++round)); do
    for film in $only; do
      if ((round % 2)); then
        record "$native_rec" -- "$film" "$work/$film.native" >>"$work/$film.n"
        record node "$web_rec" -- "$film" "$work/$film.wasm" >>"$work/$film.w"
      else
        record node "$web_rec" -- "$film" "$work/$film.wasm" >>"$work/$film.w"
        record "$native_rec" -- "$film" "$work/$film.native" >>"$work/$film.n"
      fi
      local f
      for f in film.dat energie.dat; do
        cmp -s "$work/$film.native/$f" "$work/$film.wasm/$f" || { echo "$film: $f differs between the recorders" >&2; exit 1; }
      done
    done
  done
  echo "film | frames | native s (wall) | wasm s (wall) | wasm / native   (median processor seconds)"
  for film in $only; do
    local n w nw ww
    n=$(cut -d' ' -f1 "$work/$film.n" | median) nw=$(cut -d' ' -f2 "$work/$film.n" | median)
    w=$(cut -d' ' -f1 "$work/$film.w" | median) ww=$(cut -d' ' -f2 "$work/$film.w" | median)
    printf '%s | %s | %.2f (%.2f) | %.2f (%.2f) | %.2f\n' "$film" \
      "$(wc -l <"$work/$film.native/energie.dat")" "$n" "$nw" "$w" "$ww" "$(awk -v a="$w" -v b="$n" 'BEGIN { print a / b }')"
  done
  echo "(film.dat and energie.dat of every pair of recordings are byte for byte the same)"
}

for part in "${parts[@]}"; do "${part}_part"; done
echo
echo "load average at end: $(load)"
