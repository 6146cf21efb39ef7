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

needs_recording() { # D
  local film="$films/$1/film.dat"
  [[ ! -f "$film" || "$recorder" -nt "$film" ]] && return 0
  [[ -n "$(find "$root/films/$1" -newer "$film" -print -quit)" ]]
}

record() { # D
  local d=$1 source="$root/films/$1"
  # Called as a condition, so errexit is off here: every step checks for itself.
  work=$(mktemp -d "$films/.recording-$d.XXXXXX") || return 1
  cp "$source"/*.dat "$work"/ || return 1
  echo "Recording $d from its recipe"
  local start=$SECONDS
  # The recorder reads the seed and the frames from the recipe, and fails when the recording
  # ends before the recipe's last frame (step or strain limit).
  if ! "$recorder" --dir "$work" --recipe "$source/recipe" --script "$source/script.txt" >"$work/console.txt"; then
    echo "record-films: recording $d failed; the film in place stays:" >&2
    tail -n 5 "$work/console.txt" >&2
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
