#!/usr/bin/env bash
# The recorder under Node (filmrec.js) takes the same options, gives the same messages and
# limits, writes no progress into a log and finds the installed films beside itself as the
# native one does. Usage: node_recorder_test.sh FILMREC FILMREC_JS SAMPLE_FILM_FOLDER
set -uo pipefail
native=$1
script=$2
sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL $*"; status=1; }

# An installed suite for each: the native program in bin/, the Node one in share/md2d-suite/web/,
# one prepared film in share/md2d-suite/films/.
for build in native node; do
  prefix=$work/$build/prefix
  mkdir -p "$prefix/bin" "$prefix/share/md2d-suite/web" "$prefix/share/md2d-suite/films/marlo" "$work/$build/run"
  cp "$sample"/*.dat "$prefix/share/md2d-suite/films/marlo/"
  printf 'seed 4294967295\nframes 5\n' >"$prefix/share/md2d-suite/films/marlo/recipe"
  printf '0 c\n3 K\n' >"$prefix/share/md2d-suite/films/marlo/script.txt"
  cp "$sample"/*.dat "$work/$build/run/"
  # Ten steps a frame and a step limit of 30: the run ends after three frames.
  sed -i 's/^20$/10/; s/^0 1$/1 1/' "$work/$build/run/parameter.dat"
  awk 'prev ~ /^Schrittgrenze/ { $0 = "30" } { print; prev = $0 }' "$work/$build/run/parameter.dat" >"$work/p" &&
    mv "$work/p" "$work/$build/run/parameter.dat"
  printf 'seed 4294967297\nframes 3\n' >"$work/$build/run/too-big"
done
cp "$native" "$work/native/prefix/bin/filmrec"
cp "$script" "$work/node/prefix/share/md2d-suite/web/filmrec.js"

# arguments | exit status | the energy log it writes and its lines
cases=(
  "--dir run --frames 3000000000 --seed 1|0|run/energie.dat 3"
  "--dir run --frames 9223372036854775808|1|"
  "--dir run --frames 3 --seed 4294967296|1|"
  "--dir run --recipe run/too-big|1|"
  "--dir run --frames 2 --seed 3 --progress-lines|0|run/energie.dat 2"
  "--film marlo --into mine|0|mine/energie.dat 5"
  "--film nosuch --into mine|1|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments want_status log <<<"$entry"
  for build in native node; do
    rm -rf "$work/$build/mine" "$work/$build/run/film.dat" "$work/$build/run/energie.dat"
    if [[ $build == native ]]; then program=("$work/native/prefix/bin/filmrec")
    else program=(node "$work/node/prefix/share/md2d-suite/web/filmrec.js"); fi
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work/$build" && timeout 120 "${program[@]}" $arguments >out.txt 2>err.txt; echo $? >status)
    # The installed folders differ only by the build's name in the path.
    sed -i "s|$work/$build/|WORK/|g" "$work/$build/err.txt"
  done
  for file in status err.txt run/film.dat run/energie.dat mine/film.dat mine/energie.dat; do
    [[ ! -e $work/native/$file && ! -e $work/node/$file ]] && continue
    cmp -s "$work/native/$file" "$work/node/$file" ||
      fail "($arguments): $file differs: native $(head -c 300 "$work/native/$file") / node $(head -c 300 "$work/node/$file")"
  done
  # What the case must give at all, beyond giving it alike.
  [[ $(cat "$work/native/status") == "$want_status" ]] ||
    fail "($arguments): status $(cat "$work/native/status"), expected $want_status: $(cat "$work/native/err.txt")"
  if [[ -n $log ]]; then
    read -r file lines <<<"$log"
    [[ $(wc -l <"$work/native/$file") == "$lines" ]] || fail "($arguments): $file has not $lines lines"
  fi
done
exit $status
