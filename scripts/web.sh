#!/usr/bin/env bash
# Installs what is missing, builds the web edition into build/web/ and serves it at
# http://127.0.0.1:8000/. build/web/ is a static folder: any web server can serve it as it is.
#   --no-build       serve what is built
#   --port N         another port (0: any free one; the address printed is the real one)
#   --folder DIR     serve DIR in place of build/web/
#   --host ADDRESS   listen there instead of on this machine alone: 0.0.0.0 serves a class
#                    network (every address of this machine; the addresses to type are printed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=8000
build=1
folder="$root/build/web"
host=127.0.0.1
while (($#)); do
  case $1 in
    --no-build) build=0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --folder) folder=${2:?--folder needs a folder}; shift ;;
    --host) host=${2:?--host needs an address}; shift ;;
    *) echo "web.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
  shift
done
if [[ ! $port =~ ^[0-9]+$ ]] || ((port > 65535)); then
  echo "web.sh: --port takes a port number from 0 to 65535, not '$port'." >&2
  exit 2
fi
if ((build)); then "$root/scripts/build.sh"; fi
if [[ ! -d $folder ]]; then
  echo "web.sh: '$folder' does not exist; build it first (bash scripts/web.sh without --no-build)." >&2
  exit 1
fi
exec /usr/bin/python3 -u "$root/scripts/serve_web.py" "$folder" "$port" "$host"
