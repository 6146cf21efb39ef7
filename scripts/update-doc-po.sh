#!/usr/bin/env bash
# Brings the catalogues of the help pages (po/help/), the man pages (po/man/) and the films'
# chapters (po/chapters/) up to date after an English page or a recipe changed: the template is
# extracted anew and each language's .po merged with it, so that a changed text turns fuzzy and a
# new one appears untranslated. Translate those, remove the fuzzy marks, and the test of the
# catalogues passes again. A new language: copy each template to LANG.po beside it, translate
# it, run this and build. The chapters' template comes from the build's chapter_template
# (BUILD_DIR, build/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."
for set in help man; do
  po4a --force --no-translations "po/$set/po4a.cfg"
done
"${BUILD_DIR:-build}/filmtools/chapter_template" "$PWD" "$PWD"/films/*/recipe > po/chapters/chapters.pot
for po in po/chapters/*.po; do
  msgmerge --quiet --update --backup=none "$po" po/chapters/chapters.pot
done
