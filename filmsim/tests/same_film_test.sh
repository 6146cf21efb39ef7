#!/usr/bin/env bash
# Records the first frames of prepared films twice, by two recorders or by one recorder on two
# (emulated) CPUs, and compares the records byte for byte: a film depends on its recipe and seed
# alone, never on the build or the machine.
# usage: same_film_test.sh FILMS_DIR "RECORDER A" "RECORDER B" FILM:FRAMES...
# A recorder is a command line, e.g. "qemu-x86_64 -cpu Nehalem build/bin/filmrec".
set -euo pipefail
films=$1 recorder_a=$2 recorder_b=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() { # RECORDER FILM FRAMES FOLDER
  local source="$films/$2" seed
  seed=$(awk '$1 == "seed" { print $2 }' "$source/recipe")
  mkdir "$4"
  cp "$source"/*.dat "$4"/
  # shellcheck disable=SC2086  # the recorder is a command line
  if ! $1 --dir "$4" --seed "$seed" --frames "$3" --script "$source/script.txt" >"$4/console.txt" 2>&1; then
    echo "$1 failed on $2:"; tail -n 5 "$4/console.txt"; return 1
  fi
}

status=0
for case in "$@"; do
  film=${case%%:*} frames=${case##*:}
  record "$recorder_a" "$film" "$frames" "$work/$film.a"
  record "$recorder_b" "$film" "$frames" "$work/$film.b"
  lines=$(wc -l <"$work/$film.a/energie.dat")
  [[ "$lines" -eq "$frames" ]] || { echo "$film: $lines energy lines for $frames frames"; status=1; }
  for record in film.dat energie.dat; do
    if cmp "$work/$film.a/$record" "$work/$film.b/$record"; then
      echo "$film: $record the same ($(wc -c <"$work/$film.a/$record") bytes)"
    else
      status=1
    fi
  done
done
exit "$status"
