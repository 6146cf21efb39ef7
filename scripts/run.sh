#!/usr/bin/env bash
# Installs what is missing, builds, lays out and records the five films, and starts the launcher.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
"$root/scripts/layout-films.sh"
"$root/scripts/record-films.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: the films are ready in $root/build/films, but there is no desktop display to show the launcher on." >&2
  echo "Start this command again from a desktop session." >&2
  exit 1
fi
cd "$root/build/films"
exec "$root/build/bin/launcher"
