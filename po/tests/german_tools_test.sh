#!/usr/bin/env bash
# The command-line tools in German and in English: --help and a refusal follow the locale (the
# refusal still naming file and line), and every file they write is the same in both.
# Usage: german_tools_test.sh FILMREC FILMEXPORT DRAVIKRUN FILM_FOLDER
set -uo pipefail
filmrec=$1 filmexport=$2 dravikrun=$3 film=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL $*"; status=1; }
# A package build's clean root has no German locale: the test is skipped there (status 77).
if ! locale -a | grep -qix 'de_DE\.utf-\?8'; then
  echo "SKIP the locale de_DE.UTF-8 is missing (scripts/install-deps.sh generates it)"
  exit 77
fi
german=(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8)
english=(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8)

# --help: German under LANG, English otherwise; LANGUAGE picks the language too.
for tool in "$filmrec" "$filmexport"; do
  name=$(basename "$tool")
  "${german[@]}" "$tool" --help >"$work/de" 2>&1
  "${english[@]}" "$tool" --help >"$work/en" 2>&1
  grep -q "^Aufruf: $name " "$work/de" && grep -q '^Fehler bitte an <.*> melden\.$' "$work/de" ||
    fail "$name --help under LANG=de_DE.UTF-8 is not German: $(head -2 "$work/de")"
  grep -q "^usage: $name " "$work/en" && grep -q '^Report bugs to <' "$work/en" ||
    fail "$name --help under LANG=C.UTF-8 is not English: $(head -2 "$work/en")"
done
env -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 LANGUAGE=fr:en "$filmrec" --help 2>&1 | grep -q '^usage: filmrec ' ||
  fail "LANGUAGE=fr:en (no French catalogue) does not give English"

# A refusal in German still names the file and the line.
cp -r "$film" "$work/bad"
sed -i '12s/.*/0,6/' "$work/bad/parameter.dat"
"${german[@]}" "$filmrec" --dir "$work/bad" --frames 2 --seed 4 >/dev/null 2>"$work/refusal"
expected='filmrec: parameter.dat: Zeile 12: Erwartet wird die Anfangsgeschwindigkeit, gefunden: „0,6“'
grep -qxF "$expected" "$work/refusal" || fail "German refusal: $(cat "$work/refusal"), expected: $expected"
"${english[@]}" "$filmrec" --dir "$work/bad" --frames 2 --seed 4 >/dev/null 2>"$work/refusal"
expected='filmrec: parameter.dat: line 12: the initial speed expected, found "0,6"'
grep -qxF "$expected" "$work/refusal" || fail "English refusal: $(cat "$work/refusal"), expected: $expected"

# Every file written is the same in every locale: LC_ALL sets the numbers' convention too.
for lang in C de_DE.UTF-8; do
  dir=$work/run-$lang
  cp -r "$film" "$dir"
  run=(env -u LANGUAGE LC_ALL=$lang)
  "${run[@]}" "$filmrec" --dir "$dir" --frames 40 --seed 4 >/dev/null 2>&1 || fail "filmrec under $lang: status $?"
  "${run[@]}" "$filmexport" --xyz "$dir/film.xyz" --csv "$dir/energie.csv" "$dir" >/dev/null 2>&1 ||
    fail "filmexport under $lang: status $?"
  "${run[@]}" "$dravikrun" --particles 20 --dp 0.5 --threshold 50 --steps 20000 "$dir/pv.dat" >/dev/null 2>&1 ||
    fail "dravikrun under $lang: status $?"
done
for file in film.dat energie.dat film.xyz energie.csv pv.dat; do
  [[ -s $work/run-C/$file ]] || fail "$file was not written"
  cmp -s "$work/run-C/$file" "$work/run-de_DE.UTF-8/$file" || fail "$file differs between LC_ALL=C and de_DE.UTF-8"
done
grep -q '[0-9]\.[0-9]' "$work/run-de_DE.UTF-8/energie.dat" || fail "energie.dat holds no decimal point"
exit $status
