#!/usr/bin/env bash
# Renders the five recorded films as videos for a course page: build/films/<d>/<d>.mp4, the
# Animation window with the build's charts beside it. A video is made again only when it is
# missing or older than its film or than build/bin/filmvideo; extra filmvideo options (for
# example --fps 50 or --every 2) are handed on and force every video to be made again.
# Record the films first (scripts/layout-films.sh, scripts/record-films.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$root/build/bin/filmvideo"
films="$root/build/films"
[[ -x "$tool" ]] || { echo "render-films: $tool is missing; build first" >&2; exit 1; }

failed=0
for d in quenby tovik marlo sadrel pembly; do
  film="$films/$d/film.dat" video="$films/$d/$d.mp4"
  if [[ ! -f "$film" ]]; then
    echo "render-films: $film is missing; record the films first" >&2
    failed=1
    continue
  fi
  if (($# == 0)) && [[ -f "$video" && "$video" -nt "$film" && "$video" -nt "$tool" ]]; then
    echo "Video $d is up to date"
    continue
  fi
  echo "Rendering $d"
  "$tool" --charts "$@" "$films/$d" "$video" || failed=1
done
exit "$failed"
