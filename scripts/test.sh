#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GL and window tests on a private Xvfb display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 91 120); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  # A busy machine can take a while to bring the server up; the GL tests need it answering.
  for _ in $(seq 300); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo -display ":$n" >/dev/null 2>&1 || { echo "test.sh: Xvfb on :$n did not start" >&2; exit 1; }
fi
cd "$root/build"
ctest --output-on-failure -j2

# Second build with clang, AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets of
# the input readers; each fuzz target runs for a bounded time (FUZZ_SECONDS) from its seeds.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMD2D_SANITIZE=ON -DMD2D_FUZZ=ON >/dev/null
cmake --build "$root/build-asan" --target fuzz_targets
ctest --test-dir "$root/build-asan" -L fuzz --output-on-failure -j2
