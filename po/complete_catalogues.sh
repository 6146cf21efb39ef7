#!/usr/bin/env bash
# Fails when a language's catalogue leaves a text of the template untranslated or fuzzy, or
# still holds a text that is no longer in it. Usage: complete_catalogues.sh TEMPLATE PO...
set -euo pipefail
template=$1; shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for po in "$@"; do
  # Merged with the template first, so that a text missing from the .po counts as untranslated.
  msgmerge --quiet --no-fuzzy-matching -o "$scratch/merged.po" "$po" "$template"
  stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$scratch/merged.po" 2>&1)
  echo "$(basename "$po"): $stats"
  if [[ $stats == *fuzzy* || $stats == *untranslated* ]]; then
    status=1
    echo "  not translated or fuzzy:"
    { msgattrib --untranslated "$scratch/merged.po"; msgattrib --only-fuzzy "$scratch/merged.po"; } \
      | sed -n 's/^msgid "\(..*\)"$/    \1/p'
  fi
  if grep -q '^#~ msgid' "$scratch/merged.po"; then
    status=1
    echo "  texts no longer in the template (remove them with msgattrib --no-obsolete):"
    sed -n 's/^#~ msgid "\(..*\)"$/    \1/p' "$scratch/merged.po"
  fi
done
exit $status
