#!/usr/bin/env bash
# Installs what is missing, builds, lays out and records the five films, and starts the launcher.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
"$root/scripts/layout-films.sh"
"$root/scripts/record-films.sh"
cd "$root/build/films"
exec "$root/build/bin/launcher"
