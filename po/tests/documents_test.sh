#!/usr/bin/env bash
# The catalogues of the help pages, man pages and chapters against the English pages and the
# recipes as they are now: each is merged with a template extracted anew (in a scratch folder,
# as scripts/update-doc-po.sh would), so that a text changed since its translation shows as fuzzy
# or untranslated here instead of passing stale. The chapters' template must be what
# chapter_template extracts from the recipes now, and each chapter's translation keep the form
# "TITLE: what to watch". Then every translated man page the build wrote must render without
# warnings.
# Usage: documents_test.sh SOURCE_DIR BUILD_DIR CHAPTER_TEMPLATE
set -euo pipefail
source_dir=$1 build_dir=$2 chapter_template=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

mkdir -p "$scratch/po/chapters"
"$chapter_template" "$source_dir" "$source_dir"/films/*/recipe > "$scratch/chapters.pot"
if ! cmp -s "$scratch/chapters.pot" "$source_dir/po/chapters/chapters.pot"; then
  echo "FAILED: po/chapters/chapters.pot is not the recipes' chapters now (scripts/update-doc-po.sh writes it)" >&2
  failed=1
fi
for po in "$source_dir"/po/chapters/*.po; do
  msgmerge --quiet -o "$scratch/po/chapters/$(basename "$po")" "$po" "$scratch/chapters.pot"
  # The title is the part before the first colon: a translation without one has no title.
  if ! msgexec -i "$po" sh -c '[ -z "$MSGEXEC_MSGID" ] || grep -qE "^[^:]*[^[:space:]:][^:]*:.*[^[:space:]]" ||
                               { echo "FAILED: $0: no \"TITLE: what to watch\" for \"$MSGEXEC_MSGID\"" >&2; exit 1; }' \
       "po/chapters/$(basename "$po")" >/dev/null; then
    failed=1
  fi
done

for set in help man chapters; do
  if [[ $set != chapters ]]; then
    mkdir -p "$scratch/po/$set"
    cp "$source_dir/po/$set"/*.po "$source_dir/po/$set"/*.pot "$scratch/po/$set/"
    (cd "$source_dir" && po4a --force --no-translations --srcdir "$source_dir" --destdir "$scratch" "po/$set/po4a.cfg" >/dev/null)
  fi
  for po in "$scratch/po/$set"/*.po; do
    name=po/$set/$(basename "$po")
    stats=$(LC_ALL=C msgfmt --statistics -o /dev/null "$po" 2>&1)
    if grep -qE 'untranslated|fuzzy' <<<"$stats"; then
      echo "FAILED: $name against the English pages and recipes now: $stats" >&2
      # The entries to translate, with the pages they come from.
      LC_ALL=C msgattrib --only-fuzzy "$po" | grep -E '^(#:|msgid)' | head -n 20 >&2 || true
      LC_ALL=C msgattrib --untranslated "$po" | grep -E '^(#:|msgid)' | head -n 20 >&2 || true
      echo "(scripts/update-doc-po.sh brings $name up to date; translate what it marks)" >&2
      failed=1
    else
      echo "$name: $stats"
    fi
  done
done

shopt -s nullglob
pages=("$build_dir"/man/*/*.1)
if ((${#pages[@]} == 0)); then
  echo "FAILED: no translated man page in $build_dir/man" >&2
  failed=1
fi
for page in "${pages[@]}"; do
  # man's own warnings (groff's and its own) go to standard error; a page must have none.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  if [[ -n "$warnings" || -z "$text" ]]; then
    echo "FAILED: man -l $page: ${warnings:-no text}" >&2
    failed=1
  fi
done
exit "$failed"
