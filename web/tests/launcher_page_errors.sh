#!/usr/bin/env bash
# The launcher page's generator on a bad template or output: a message naming the file and the
# cause, status 1, and the page written before left as it was (no half page, no leftover).
#   launcher_page_errors.sh NODE LAUNCHER_PAGE_JS TEMPLATE
set -uo pipefail
node=$1 generator=$2 template=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() { echo "FAILED: $*" >&2; failed=1; }

# expect CASE TEMPLATE PAGE MESSAGE: the generator fails with MESSAGE and PAGE keeps its bytes.
expect() {
  local case=$1 from=$2 page=$3 message=$4 before="" status
  [[ -f $page ]] && before=$(cat "$page")
  "$node" "$generator" "$from" "$page" 2>"$scratch/err" >/dev/null
  status=$?
  ((status == 1)) || fail "$case: status $status, not 1"
  grep -qF -- "$message" "$scratch/err" || fail "$case: message '$(cat "$scratch/err")' lacks '$message'"
  if [[ -n $before ]]; then [[ "$(cat "$page")" == "$before" ]] || fail "$case: the page was changed"; fi
  compgen -G "$(dirname "$page")/*.part" >/dev/null && fail "$case: a .part file was left"
}

"$node" "$generator" "$template" "$scratch/index.html" || fail "the real template: status $?"
grep -q 'href="film.html?film=quenby"' "$scratch/index.html" || fail "the real template: no quenby box written"

expect "missing template" "$scratch/none.html" "$scratch/index.html" "$scratch/none.html: cannot be read"
expect "template is a folder" "$scratch" "$scratch/index.html" "$scratch: cannot be read"
sed 's/@KEY_HINTS@//' "$template" >"$scratch/no_hints.html"
expect "marker missing" "$scratch/no_hints.html" "$scratch/index.html" \
  "$scratch/no_hints.html: the marker @KEY_HINTS@ must stand once; the file does not hold it"
{ cat "$template"; echo '@FILM_BOXES@'; } >"$scratch/twice.html"
expect "marker twice" "$scratch/twice.html" "$scratch/index.html" \
  "the marker @FILM_BOXES@ must stand once; the file holds it again on line $(($(wc -l <"$template") + 1))"
expect "no output folder" "$template" "$scratch/none/index.html" "$scratch/none/index.html.part: cannot be written"
exit "$failed"
