#!/usr/bin/env bash
# Lays out build/films/ as the launcher expects its working folder: one folder per film with
# the film's build and data files, and copyright.txt beside them.
# Files are only copied over, never removed, and only when the source is newer, so a film
# recorded inside build/films/ survives until a fresher one comes from the sources.
set -euo pipefail
shopt -s nullglob
root=$(cd "$(dirname "$0")/.." && pwd)
films="$root/build/films"

for d in quenby tovik marlo sadrel pembly; do
  mkdir -p "$films/$d"
  if [[ -f "$root/build/bin/$d" ]]; then
    cp -p --update "$root/build/bin/$d" "$films/$d/$d"
  fi
  source="$root/films/$d"
  [[ -d "$source" ]] || source="$root/films/sample"
  data=("$source"/*.dat)
  if ((${#data[@]})); then
    cp -p --update "${data[@]}" "$films/$d/"
  fi
done
cp -p --update "$root/LICENSE" "$films/copyright.txt"
echo "Laid out the films in $films"
