#!/usr/bin/env bash
# Every window of every program carries the WM_CLASS its desktop entry names (StartupWMClass),
# so that a dock matches windows to entries and icons: the launcher's and dravik's windows, and
# the film windows, which a dock shows under the launcher that starts them (instance: the
# build's name). usage: window_class_test.sh BIN_FOLDER DESKTOP_FOLDER LAUNCHER_ID DRAVIK_ID SAMPLE_FILM
set -euo pipefail
bin=$1
desktop=$2
launcher_id=$3
dravik_id=$4
sample=$5
[[ -n "${DISPLAY:-}" ]] || { echo "needs an X display (scripts/test.sh provides one)" >&2; exit 1; }
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

entry_class() { sed -n 's/^StartupWMClass=//p' "$desktop/$1.desktop"; }
launcher_class=$(entry_class "$launcher_id")
dravik_class=$(entry_class "$dravik_id")
[[ -n "$launcher_class" && -n "$dravik_class" ]] || { echo "a desktop entry names no StartupWMClass" >&2; exit 1; }

windows_of() { # PID COUNT: the ids of the process's COUNT mapped windows, once it shows them all
  local end=$((SECONDS + 60)) ids
  while ((SECONDS < end)); do
    ids=$(xdotool search --all --onlyvisible --pid "$1" --name '.' 2>/dev/null) || true
    [[ $(wc -w <<<"$ids") -ge $2 ]] && { echo "$ids"; return 0; }
    kill -0 "$1" 2>/dev/null || { echo "process $1 ended before showing $2 windows" >&2; return 1; }
    sleep 0.2
  done
  echo "process $1 showed no $2 windows within 60 s" >&2
  return 1
}

failed=0
check() { # PID COUNT INSTANCE CLASS
  local id want="WM_CLASS(STRING) = \"$3\", \"$4\"" got
  for id in $(windows_of "$1" "$2"); do
    got=$(xprop -id "$id" WM_CLASS)
    [[ "$got" == "$want" ]] ||
      { echo "window \"$(xdotool getwindowname "$id")\" of $3: $got, not $want" >&2; failed=1; }
  done
}

# The launcher from a folder without films; dravik; the quenby build (four windows) simulating
# the sample crystal without writing records.
mkdir "$scratch/empty" "$scratch/quenby"
(cd "$scratch/empty" && exec "$bin/launcher") >/dev/null 2>&1 &
pids+=($!)
check "$!" 1 launcher "$launcher_class"
(cd "$scratch/empty" && exec "$bin/dravik") >/dev/null 2>&1 &
pids+=($!)
check "$!" 1 dravik "$dravik_class"
cp "$sample"/*.dat "$scratch/quenby/"
sed -i 's/^0 1$/1 0/' "$scratch/quenby/parameter.dat"
(cd "$scratch/quenby" && exec "$bin/quenby") >/dev/null 2>&1 &
pids+=($!)
check "$!" 4 quenby "$launcher_class"
exit "$failed"
