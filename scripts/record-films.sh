#!/usr/bin/env bash
# Records the prepared films headless with build/bin/filmrec, each film only when its
# build/films/<d>/film.dat is missing or older than its recipe folder films/<d>/ or the
# recorder. A film is recorded in a temporary folder and moved into place only when the
# recording ran to its last frame, so a failed recording never loses a good film.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
recorder="$root/build/bin/filmrec"
films="$root/build/films"

[[ -x "$recorder" ]] || { echo "record-films: $recorder is missing; build first" >&2; exit 1; }
mkdir -p "$films"
work=""
trap 'if [[ -n "$work" ]]; then rm -rf "$work"; fi' EXIT

recipe_value() { # FILE KEY: the number after KEY in the recipe
  awk -v key="$2" '$1 == key && NF == 2 && $2 ~ /^[0-9]+$/ { print $2; found = 1; exit } END { exit !found }' "$1"
}

needs_recording() { # D
  local film="$films/$1/film.dat"
  [[ ! -f "$film" || "$recorder" -nt "$film" ]] && return 0
  [[ -n "$(find "$root/films/$1" -newer "$film" -print -quit)" ]]
}

record() { # D
  local d=$1 source="$root/films/$1" seed frames
  if ! seed=$(recipe_value "$source/recipe" seed) || ! frames=$(recipe_value "$source/recipe" frames); then
    echo "record-films: $source/recipe: needs a line \"seed N\" and a line \"frames N\"" >&2
    return 1
  fi
  # Called as a condition, so errexit is off here: every step checks for itself.
  work=$(mktemp -d "$films/.recording-$d.XXXXXX") || return 1
  cp "$source"/*.dat "$work"/ || return 1
  echo "Recording $d: $frames frames, seed $seed"
  local start=$SECONDS
  if ! "$recorder" --dir "$work" --seed "$seed" --frames "$frames" --script "$source/script.txt" >"$work/console.txt"; then
    echo "record-films: recording $d failed; the film in place stays:" >&2
    tail -n 5 "$work/console.txt" >&2
    return 1
  fi
  local recorded
  recorded=$(wc -l <"$work/energie.dat")
  if [[ "$recorded" -ne "$frames" ]]; then
    echo "record-films: $d stopped after $recorded of $frames frames (step or strain limit); the film in place stays" >&2
    return 1
  fi
  mkdir -p "$films/$d" && mv -f "$work/energie.dat" "$films/$d/energie.dat" && mv -f "$work/film.dat" "$films/$d/film.dat" ||
    return 1
  rm -rf "$work"
  work=""
  echo "Recorded $d in $((SECONDS - start)) s"
}

failed=0
for d in quenby tovik marlo sadrel pembly; do
  if needs_recording "$d"; then
    if ! record "$d"; then
      failed=1
      if [[ -n "$work" ]]; then rm -rf "$work"; fi
      work=""
    fi
  else
    echo "Film $d is up to date"
  fi
done
exit "$failed"
