#!/usr/bin/env python3
"""Writes the texts of the pages' markup as a message template (.pot) for xgettext to join into
po/md2d-suite.pot: what web/pages/language.js.in translates on the page, found by its rules
(whole text nodes, their blanks and line breaks as one blank, the title, description, title/aria-label/placeholder/alt attributes, and
"&Program" for <u>P</u>rogram). A text without a word of three letters ("p =") stays as it is.
Usage: html_texts.py OUT.pot PAGE.html..."""
import html.parser
import re
import sys

ATTRIBUTES = {"title", "aria-label", "placeholder", "alt"}
WORD = re.compile(r"[^\W\d_]{3}")


class Texts(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found = []
        self.skip = 0
        self.open = []  # per open element: [children, text parts, underlined letter or None]

    def add(self, text):
        text = " ".join((text or "").split())  # as the page looks it up: blanks and line breaks as one blank
        if WORD.search(text) and "@" not in text:
            self.found.append(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for name in ATTRIBUTES & attrs.keys():
            self.add(attrs[name])
        if tag == "meta" and attrs.get("name") == "description":
            self.add(attrs.get("content"))
        if tag in ("script", "style"):
            self.skip += 1
        if self.open:
            self.open[-1][0].append(tag)
        if tag not in ("meta", "link", "input", "br", "img"):
            self.open.append([[], [], None])

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.skip -= 1
        if not self.open or tag in ("meta", "link", "input", "br", "img"):
            return
        children, parts, _ = self.open.pop()
        if tag == "u" and self.open and len(parts) == 1:
            self.open[-1][2] = parts[0]
            self.open[-1][1].append(None)  # where the letter stands
            return
        if children == ["u"] and None in parts:
            letter_at = parts.index(None)
            self.found.append("".join(parts[:letter_at]) + "&" + self.letter + "".join(parts[letter_at + 1:]))
            return
        for part in parts:
            if part is not None:
                self.add(part)

    def handle_data(self, data):
        if self.skip or not self.open:
            return
        if self.open[-1][2] is not None:
            self.letter = self.open[-1][2]
        self.open[-1][1].append(data)


def quoted(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"' + escaped + '"'


out, pages = sys.argv[1], sys.argv[2:]
texts = []
for page in pages:
    parser = Texts()
    with open(page, encoding="utf-8") as f:
        parser.feed(f.read())
    texts += parser.found
with open(out, "w", encoding="utf-8") as f:
    f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
    for text in sorted(set(texts)):
        f.write("\nmsgid " + quoted(text) + '\nmsgstr ""\n')
