#!/usr/bin/env python3
"""Writes one language's compiled catalogue (.mo, made by msgfmt from its .po) as the table the
pages load, a script (it loads also on a page opened from the disk):
md2dCatalogue({"English text": "translation", ...}). Reading the .mo keeps msgfmt the one reader
of the .po format."""
import gettext
import json
import sys

mo, out = sys.argv[1], sys.argv[2]
with open(mo, "rb") as f:
    catalogue = gettext.GNUTranslations(f)._catalog
table = {k: v for k, v in sorted(catalogue.items()) if isinstance(k, str) and k}
with open(out, "w", encoding="utf-8") as f:
    f.write("// Written by the build from po/ (po/page_catalogue.py).\nmd2dCatalogue(")
    json.dump(table, f, ensure_ascii=False, indent=0, sort_keys=True)
    f.write(");\n")
