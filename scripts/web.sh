#!/usr/bin/env bash
# Installs what is missing, builds the web edition into build/web/ and serves it at
# http://127.0.0.1:8000/ with nginx (Debian's package), started as the user who runs this script
# with a configuration written here into a temporary folder. build/web/ is a static folder: any
# web server can serve it as it is (the README gives the settings).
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
# An address, never a name: a name could stand for several machines, and "localhost" for both
# 127.0.0.1 and ::1.
if [[ $host == localhost ]]; then host=127.0.0.1; fi
if ! /usr/bin/python3 -c 'import ipaddress, sys; ipaddress.ip_address(sys.argv[1])' "$host" 2>/dev/null; then
  echo "web.sh: --host takes an address of this machine (such as 0.0.0.0 for all of them, or localhost), not '$host'." >&2
  exit 2
fi
if ((build)); then "$root/scripts/build.sh"; fi
if [[ ! -d $folder ]]; then
  echo "web.sh: '$folder' does not exist; build it first (bash scripts/web.sh without --no-build)." >&2
  exit 1
fi
folder_shown=$folder
folder=$(realpath "$folder")  # the folder's real path: what lies behind a link to it is served

nginx=/usr/sbin/nginx
if [[ ! -x $nginx ]]; then
  echo "web.sh: nginx is not installed: bash scripts/install-deps.sh (or apt-get install nginx) installs it." >&2
  exit 1
fi

# The addresses students type: the bound one, or for a wildcard address each of this machine's
# own (read from its interfaces, without a packet sent); all printed at once, before any request
# is logged.
print_addresses() {
  local p=$1 shown=$host text
  [[ $shown == *:* ]] && shown="[$shown]"
  case $host in
    0.0.0.0) shown=127.0.0.1 ;;
    ::) shown="[::1]" ;;
  esac
  text="Serving $folder_shown at http://$shown:$p/ (Ctrl+C stops)"
  if [[ $host == 0.0.0.0 || $host == :: ]]; then
    local listed=() a
    for a in $(hostname --all-ip-addresses 2>/dev/null); do
      if [[ ($host == 0.0.0.0 && $a != *:*) || ($host == :: && $a == *:*) ]]; then listed+=("$a"); fi
    done
    if ((${#listed[@]})); then
      text+=$'\nOn the class network, students open one of:'
      for a in "${listed[@]}"; do
        [[ $a == *:* ]] && a="[$a]"
        text+=$'\n'"  http://$a:$p/"
      done
    fi
  fi
  # In one write: bash writes its own output line by line, and a request's log line could come
  # between them.
  /bin/cat <<<"$text"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/md2d-web.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

free_port() {
  /usr/bin/python3 -c 'import socket, sys
s = socket.socket(socket.AF_INET6 if ":" in sys.argv[1] else socket.AF_INET)
s.bind((sys.argv[1], 0)); print(s.getsockname()[1])' "$host"
}

# Writes the configuration for port $1.
write_configuration() {
  local listen=$host
  [[ $listen == *:* ]] && listen="[$listen]"
  # Started by root, nginx would hand the requests to "nobody", who may not read the folder:
  # its workers stay with the user who started it (who should not be root).
  local user_line=""
  if (($(id -u) == 0)); then user_line="user $(id -un) $(id -gn);"; fi
  cat >"$work/nginx.conf" <<EOF
$user_line
daemon off;
worker_processes auto;
pid $work/nginx.pid;
error_log stderr error;
events { worker_connections 1024; }
http {
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  access_log /dev/stdout;
  server_tokens off;
  sendfile on;
  tcp_nopush on;
  # Time limits: for the request's header, between two reads of a request's body or two writes
  # to a slow reader, and for an idle kept-alive connection; a connection past them is reset.
  client_header_timeout 20s;
  client_body_timeout 10s;
  send_timeout 20s;
  keepalive_timeout 20s;
  keepalive_requests 1000;
  reset_timedout_connection on;
  client_max_body_size 1k;
  types {
    text/html html;
    text/css css;
    text/javascript js mjs;
    application/json json;
    application/manifest+json webmanifest;
    application/wasm wasm;
    image/png png;
    image/x-icon ico;
    image/svg+xml svg;
    text/plain dat txt;
  }
  default_type application/octet-stream;
  # Texts and the engines compressed for a browser that takes it (a class on one laptop's
  # Wi-Fi); the quickest level, since each answer is compressed anew. A Range is answered from
  # the file as it is.
  gzip on;
  gzip_comp_level 1;
  gzip_types text/css text/javascript text/plain application/json application/manifest+json application/wasm
             image/svg+xml;
  charset utf-8;
  charset_types text/css text/javascript text/plain;
  server {
    listen $listen:$1 backlog=4096;
    root $folder;
    # Only the folder's own files: no listing, no symbolic link followed below it.
    autoindex off;
    disable_symlinks on from=\$document_root;
    # Every answer is checked against the server's copy before it is used again (an unchanged
    # file costs a "304 Not Modified"): an updated folder shows at the next visit, and the
    # service worker's offline copy is the newest one fetched.
    add_header Cache-Control "no-cache" always;
    add_header X-Content-Type-Options nosniff always;
    # Cross-origin isolation, which a threaded engine needs; the pages load nothing from other
    # sites. Any site may embed the pages or load their files (a course page in a frame).
    add_header Cross-Origin-Opener-Policy same-origin always;
    add_header Cross-Origin-Embedder-Policy require-corp always;
    add_header Cross-Origin-Resource-Policy cross-origin always;
    location = / { try_files /index.html =404; }
    # A film folder's recipe has no extension.
    location ~ /[^/.]+\$ { default_type "text/plain"; try_files \$uri =404; }
    location / {
      limit_except GET { deny all; }
      try_files \$uri =404;
    }
  }
}
EOF
}

case $host in
  0.0.0.0) probe=127.0.0.1 ;;
  ::) probe=::1 ;;
  *) probe=$host ;;
esac
# A free port found here can be taken by another program before nginx binds it: then another.
for attempt in 1 2 3 4 5; do
  p=$port
  if ((port == 0)); then p=$(free_port); fi
  write_configuration "$p"
  "$nginx" -c "$work/nginx.conf" -p "$work" 2> >(tee "$work/errors" >&2) &
  pid=$!
  # Up once it answers; gone when it could not bind.
  up=0
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    if (exec 3<>"/dev/tcp/$probe/$p") 2>/dev/null; then
      up=1
      break
    fi
    sleep 0.1
  done
  if ((up)); then break; fi
  wait "$pid" 2>/dev/null || true
  pid=
  if ((port != 0)) || ! grep -q "Address already in use" "$work/errors"; then
    if grep -q "Address already in use" "$work/errors"; then
      echo "web.sh: cannot serve on $host:$port: another server has it; choose another with --port N, or --port 0 for any free one" >&2
    elif grep -q "Cannot assign requested address" "$work/errors"; then
      echo "web.sh: cannot serve on $host:$port: --host takes an address of this machine, or 0.0.0.0 for all of them" >&2
    else
      echo "web.sh: nginx did not start (its messages are above)" >&2
    fi
    exit 1
  fi
done
if [[ -z $pid ]]; then
  echo "web.sh: no free port found" >&2
  exit 1
fi
print_addresses "$p"
wait "$pid"
