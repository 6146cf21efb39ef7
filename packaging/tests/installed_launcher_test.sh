#!/usr/bin/env bash
# Installs the suite and the films' data (without the recorded films) into a scratch prefix,
# records a prepared film again into a user folder with filmrec --film, records a tiny film
# with the installed recorder, starts the installed launcher by its desktop entry's command from
# an unrelated folder and presses Play in the box "Film tovik": the film's window must appear
# and its build must run in the installed film folder.
set -euo pipefail
build=$1
launcher_id=$2
dravik_id=$3
[[ -n "${DISPLAY:-}" ]] || { echo "needs an X display (scripts/test.sh provides one)" >&2; exit 1; }

scratch=$(mktemp -d)
pids=()
cleanup() {
  # Builds started by this test run from its own scratch prefix; a repeated click may have started more than one.
  pids+=($(pgrep -f -x "$scratch/prefix/share/md2d-suite/films/tovik/tovik" || true))
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

prefix=$scratch/prefix
for component in suite film-data; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >>"$scratch/install.log"
done
films=$prefix/share/md2d-suite/films

# The installed layout: programs, one folder per film with its data and a link to its build,
# desktop files.
for program in md2d-launcher dravik filmrec filmcheck filmexport filmvideo; do
  [[ -x "$prefix/bin/$program" ]] || { echo "missing program bin/$program" >&2; exit 1; }
done
for d in quenby tovik marlo sadrel pembly; do
  [[ -x "$films/$d/$d" && -L "$films/$d/$d" && -f "$films/$d/parameter.dat" && -f "$films/$d/nullage.dat" ]] ||
    { echo "film folder $d is incomplete: $(ls "$films/$d")" >&2; exit 1; }
done
[[ -f "$films/copyright.txt" ]] || { echo "copyright.txt is missing" >&2; exit 1; }
for name in "$launcher_id" "$dravik_id"; do
  desktop-file-validate "$prefix/share/applications/$name.desktop"
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/$name.metainfo.xml" >"$scratch/appstream.log" ||
    { cat "$scratch/appstream.log" >&2; exit 1; }
  [[ -f "$prefix/share/icons/hicolor/64x64/apps/$name.png" ]] || { echo "no icon for $name" >&2; exit 1; }
done

# Each film folder carries its recipe, so the installed recorder records a prepared film again
# into the user's own folder, keeps the user's changes to its recipe, and names a wrong film.
for d in quenby tovik marlo sadrel pembly; do
  [[ -f "$films/$d/recipe" && -f "$films/$d/script.txt" ]] || { echo "film folder $d has no recipe" >&2; exit 1; }
done
user_films=$scratch/data/md2d-suite/films
XDG_DATA_HOME=$scratch/data "$prefix/bin/filmrec" --film marlo >"$scratch/film.log" 2>&1 ||
  { cat "$scratch/film.log" >&2; exit 1; }
frames=$(awk '$1 == "frames" { print $2 }' "$films/marlo/recipe")
[[ $(wc -l <"$user_films/marlo/energie.dat") -eq "$frames" && -s "$user_films/marlo/film.dat" ]] ||
  { echo "filmrec --film marlo did not record its $frames frames into $user_films/marlo" >&2; exit 1; }
for input in parameter.dat nullage.dat lastrand.dat recipe script.txt; do
  [[ -f "$user_films/marlo/$input" ]] || { echo "filmrec --film marlo left out $input" >&2; exit 1; }
done
[[ -z "$(find "$user_films/marlo" -name '.recording-*')" && ! -e "$films/marlo/film.dat" ]] ||
  { echo "filmrec --film left a scratch folder or wrote into the installed folder" >&2; exit 1; }
sed -i 's/^frames .*/frames 40/' "$user_films/marlo/recipe"
"$prefix/bin/filmrec" --film marlo --into "$user_films/marlo" >/dev/null 2>&1
[[ $(wc -l <"$user_films/marlo/energie.dat") -eq 40 ]] || { echo "filmrec --film ignored the user's recipe" >&2; exit 1; }
if "$prefix/bin/filmrec" --film nosuch --into "$scratch/nosuch" 2>"$scratch/film.log" ||
  ! grep -q 'no prepared film "nosuch"' "$scratch/film.log" || [[ -e "$scratch/nosuch" ]]; then
  echo "filmrec --film nosuch: $(cat "$scratch/film.log")" >&2; exit 1
fi

# A film of a few frames is enough for the window to open on its first frame.
"$prefix/bin/filmrec" --dir "$films/tovik" --frames 5 --seed 1 >/dev/null

# The desktop entry's command, without field codes, run the way a menu runs it: by name on the PATH.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$launcher_id.desktop")
command=${exec_line//%[fFuUick]/}
mkdir "$scratch/elsewhere"
(cd "$scratch/elsewhere" && PATH="$prefix/bin:$PATH" exec $command) &
launcher=$!
pids+=("$launcher")

find_window() { # NAME SECONDS: the id of the first window with exactly that name
  local end=$((SECONDS + $2)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1) || true
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    kill -0 "$launcher" 2>/dev/null || { echo "the launcher ended early" >&2; return 1; }
    sleep 0.2
  done
  echo "no window \"$1\" within $2 s" >&2
  return 1
}

window=$(find_window "Play Animation" 30)
[[ $(readlink "/proc/$launcher/cwd") == "$(realpath "$films")" ]] ||
  { echo "the launcher runs in $(readlink "/proc/$launcher/cwd"), not in $films" >&2; exit 1; }

# The Play button of "Film tovik" sits at (64, 48) to (139, 73) in the client area, which starts
# below the menu bar: the window is 508 pixels high without it. A click that comes while the
# window is still being laid out on a busy machine is lost, so it is repeated until the build runs.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 508))
build_pid=""
for _ in 1 2 3 4 5; do
  xdotool mousemove --window "$window" 100 $((menu + 60)) click 1
  for _ in $(seq 40); do
    build_pid=$(pgrep -f -x "$films/tovik/tovik" | head -n 1) || true
    [[ -n "$build_pid" ]] && break 2
    sleep 0.2
  done
done
[[ -n "$build_pid" ]] || { echo "Play did not start the tovik build" >&2; exit 1; }
[[ $(readlink "/proc/$build_pid/cwd") == "$(realpath "$films/tovik")" ]] ||
  { echo "the tovik build runs in $(readlink "/proc/$build_pid/cwd")" >&2; exit 1; }

# The build's own window, not one of another test on the same display.
end=$((SECONDS + 30))
until xdotool search --all --pid "$build_pid" --name "^Animation\$" >/dev/null 2>&1; do
  ((SECONDS < end)) || { echo "the tovik build showed no window \"Animation\" within 30 s" >&2; exit 1; }
  kill -0 "$build_pid" 2>/dev/null || { echo "the tovik build ended without a window" >&2; exit 1; }
  sleep 0.2
done
echo "Play started the installed tovik build in $films/tovik and its window appeared"
