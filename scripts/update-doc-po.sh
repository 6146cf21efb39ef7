#!/usr/bin/env bash
# Brings the catalogues of the help pages (po/help/) and the man pages (po/man/) up to date after
# an English page changed: the template is extracted anew and each language's .po merged with it,
# so that a changed paragraph turns fuzzy and a new one appears untranslated. Translate those,
# remove the fuzzy marks, and the test of the catalogues passes again. A new language: copy
# the template to LANG.po there, translate it, run this and build.
set -euo pipefail
cd "$(dirname "$0")/.."
for set in help man; do
  po4a --no-translations "po/$set/po4a.cfg"
done
