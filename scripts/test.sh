#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GL and window tests on a private Xvfb display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
# The tests read the programs' English texts; the tests of other languages set their own locale.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
# A display of your own (DISPLAY set) must run Xvfb with -noreset, as scripts/test-display.sh explains.
if [[ -z "${DISPLAY:-}" ]]; then
  source "$root/scripts/test-display.sh"
  trap 'kill ${test_display_pid:-} 2>/dev/null || true' EXIT
  start_test_display
fi
cd "$root/build"
ctest --output-on-failure -j2

# Second build with clang, AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets of
# the input readers; each fuzz target runs for a bounded time (FUZZ_SECONDS) from its seeds.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMD2D_SANITIZE=ON -DMD2D_FUZZ=ON >/dev/null
cmake --build "$root/build-asan" --target fuzz_targets
ctest --test-dir "$root/build-asan" -L fuzz --output-on-failure -j2

# Third build with clang and ThreadSanitizer: only the recorder, and a short recording with four
# threads (the engine's worker pool) that must report no data race.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMD2D_TSAN=ON >/dev/null
cmake --build "$root/build-tsan" --target filmrec
ctest --test-dir "$root/build-tsan" -L tsan --output-on-failure

# The Debian packages (debian/), built from this tree in a scratch folder without their tests
# (run above), linted, installed into a scratch root and started from there.
bash "$root/packaging/tests/debian_package_test.sh" "$root"
