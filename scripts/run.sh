#!/usr/bin/env bash
# Installs what is missing, builds, and records the sample crystal's film headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
work="$root/build/sample"
rm -rf "$work" && mkdir -p "$work"
cp "$root"/films/sample/*.dat "$work"/
"$root/build/bin/filmrec" --dir "$work" --frames 500 --seed 1
echo "Recorded $work/film.dat and $work/energie.dat"
