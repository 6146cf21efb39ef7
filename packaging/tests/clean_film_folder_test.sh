#!/usr/bin/env bash
# The launcher's film folder (build/films/) holds only the five film folders and copyright.txt:
# no build output may land there. A folder not laid out yet holds nothing at all.
set -euo pipefail
films=$1
[[ -d "$films" ]] || { echo "no film folder laid out yet at $films: nothing can have landed there"; exit 0; }
stray=0
while IFS= read -r -d '' entry; do
  name=${entry##*/}
  case "$name" in
    quenby | tovik | marlo | sadrel | pembly) [[ -d "$entry" ]] || { echo "not a folder: $entry"; stray=1; } ;;
    copyright.txt) [[ -f "$entry" ]] || { echo "not a file: $entry"; stray=1; } ;;
    .recording-*) ;;  # a film being recorded right now by scripts/record-films.sh
    *) echo "does not belong in the film folder: $entry"; stray=1 ;;
  esac
done < <(find "$films" -mindepth 1 -maxdepth 1 -print0)
exit "$stray"
