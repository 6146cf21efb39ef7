#!/usr/bin/env bash
# The recorder under Node (filmrec.js) takes the same options, gives the same messages and
# limits, writes no progress into a log and finds the installed films beside itself as the
# native one does. Usage: node_recorder_test.sh FILMREC FILMREC_JS SAMPLE_FILM_FOLDER
set -uo pipefail
native=$1
script=$2
sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL $*"; status=1; }

# An installed suite for each: the native program in bin/, the Node one in share/md2d-suite/web/,
# one prepared film in share/md2d-suite/films/.
for build in native node; do
  prefix=$work/$build/prefix
  mkdir -p "$prefix/bin" "$prefix/share/md2d-suite/web" "$prefix/share/md2d-suite/films/marlo" "$work/$build/run"
  cp "$sample"/*.dat "$prefix/share/md2d-suite/films/marlo/"
  printf 'seed 4294967295\nframes 5\n' >"$prefix/share/md2d-suite/films/marlo/recipe"
  printf '0 c\n3 K\n' >"$prefix/share/md2d-suite/films/marlo/script.txt"
  cp "$sample"/*.dat "$work/$build/run/"
  # Ten steps a frame and a step limit of 30: the run ends after three frames.
  sed -i 's/^20$/10/; s/^0 1$/1 1/' "$work/$build/run/parameter.dat"
  awk 'prev ~ /^Schrittgrenze/ { $0 = "30" } { print; prev = $0 }' "$work/$build/run/parameter.dat" >"$work/p" &&
    mv "$work/p" "$work/$build/run/parameter.dat"
  printf 'seed 4294967297\nframes 3\n' >"$work/$build/run/too-big"
done
cp "$native" "$work/native/prefix/bin/filmrec"
cp "$script" "$work/node/prefix/share/md2d-suite/web/filmrec.js"
# Its threads run the worker script installed beside it.
cp "${script%.js}.worker.js" "$work/node/prefix/share/md2d-suite/web/filmrec.worker.js"

# arguments | exit status | the energy log it writes and its lines
cases=(
  "--dir run --frames 3000000000 --seed 1|0|run/energie.dat 3"
  "--dir run --frames 9223372036854775808|1|"
  "--dir run --frames 3 --seed 4294967296|1|"
  "--dir run --recipe run/too-big|1|"
  "--dir run --frames 2 --seed 3 --progress-lines|0|run/energie.dat 2"
  "--film marlo --into mine|0|mine/energie.dat 5"
  "--film nosuch --into mine|1|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments want_status log <<<"$entry"
  for build in native node; do
    rm -rf "$work/$build/mine" "$work/$build/run/film.dat" "$work/$build/run/energie.dat"
    if [[ $build == native ]]; then program=("$work/native/prefix/bin/filmrec")
    else program=(node "$work/node/prefix/share/md2d-suite/web/filmrec.js"); fi
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work/$build" && timeout 120 "${program[@]}" $arguments >out.txt 2>err.txt; echo $? >status)
    # The installed folders differ only by the build's name in the path.
    sed -i "s|$work/$build/|WORK/|g" "$work/$build/err.txt"
  done
  for file in status err.txt run/film.dat run/energie.dat mine/film.dat mine/energie.dat; do
    [[ ! -e $work/native/$file && ! -e $work/node/$file ]] && continue
    cmp -s "$work/native/$file" "$work/node/$file" ||
      fail "($arguments): $file differs: native $(head -c 300 "$work/native/$file") / node $(head -c 300 "$work/node/$file")"
  done
  # What the case must give at all, beyond giving it alike.
  [[ $(cat "$work/native/status") == "$want_status" ]] ||
    fail "($arguments): status $(cat "$work/native/status"), expected $want_status: $(cat "$work/native/err.txt")"
  if [[ -n $log ]]; then
    read -r file lines <<<"$log"
    [[ $(wc -l <"$work/native/$file") == "$lines" ]] || fail "($arguments): $file has not $lines lines"
  fi
done

program_of() { # BUILD: the recorder's command line
  if [[ $1 == native ]]; then echo "$work/native/prefix/bin/filmrec"
  else echo "node $work/node/prefix/share/md2d-suite/web/filmrec.js"; fi
}

# The user's folder by the XDG rule from the real environment, not the one Node's C library
# makes up (HOME=/home/web_user).
for build in native node; do
  read -ra program <<<"$(program_of $build)"
  (cd "$work/$build" && env -u XDG_DATA_HOME HOME="$work/$build/home" "${program[@]}" --film marlo >/dev/null 2>err.txt) ||
    fail "$build --film with HOME: $(cat "$work/$build/err.txt")"
  [[ $(wc -l <"$work/$build/home/.local/share/md2d-suite/films/marlo/energie.dat") == 5 ]] ||
    fail "$build --film did not record into \$HOME/.local/share"
  (cd "$work/$build" && env XDG_DATA_HOME="$work/$build/xdg" HOME=/nonexistent "${program[@]}" --film marlo >/dev/null 2>&1) ||
    fail "$build --film with XDG_DATA_HOME"
  [[ $(wc -l <"$work/$build/xdg/md2d-suite/films/marlo/energie.dat") == 5 ]] || fail "$build --film did not record into \$XDG_DATA_HOME"
  (cd "$work/$build" && env -u XDG_DATA_HOME -u HOME "${program[@]}" --film marlo >/dev/null 2>err.txt)
  [[ $? == 1 && $(cat "$work/$build/err.txt") == *"neither XDG_DATA_HOME nor HOME names a folder"* ]] ||
    fail "$build --film without HOME: $(cat "$work/$build/err.txt")"
done

# One recording per folder between the two: Node has no file locks, so there the holder's name
# in the lock, of a live process, is the lock. holder | second writer | the holder as named
lock_pairs=(
  "native|node|filmrec"
  "node|native|filmrec.js"
  "node|node|filmrec.js"
)
for pair in "${lock_pairs[@]}"; do
  IFS='|' read -r first second name <<<"$pair"
  hold=$work/hold
  rm -rf "$hold" && mkdir "$hold" && cp "$sample"/*.dat "$hold/"
  read -ra program <<<"$(program_of "$first")"
  "${program[@]}" --dir "$hold" --frames 1000000000 --seed 1 >/dev/null 2>&1 &
  holder=$!
  for ((k = 0; k < 600; k++)); do
    [[ $(head -n1 "$hold/.records.lock" 2>/dev/null) == "$holder $name" ]] && break
    sleep 0.05
  done
  [[ $(head -n1 "$hold/.records.lock" 2>/dev/null) == "$holder $name" ]] || fail "$first did not take the folder's lock"
  read -ra program <<<"$(program_of "$second")"
  "${program[@]}" --dir "$hold" --frames 2 --seed 1 >/dev/null 2>"$work/err.txt"
  got=$?
  [[ $got == 1 && $(cat "$work/err.txt") == *"$hold: is being recorded by $name (process $holder)"* ]] ||
    fail "$second beside $first: status $got: $(cat "$work/err.txt")"
  kill -9 "$holder"
  wait "$holder" 2>/dev/null
  # The lock of a killed recorder blocks nobody.
  "${program[@]}" --dir "$hold" --frames 2 --seed 1 >/dev/null 2>"$work/err.txt" ||
    fail "$second after $first was killed: $(cat "$work/err.txt")"
done
exit $status
