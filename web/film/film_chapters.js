// The film's chapters (its recipe's lines "chapter FRAME TITLE: what to watch", read by the
// engine's recipe reader, film_chapters()): marks with their titles on the timeline that go to
// the chapter's first frame, and the current chapter's caption under the status line.

// [{frame, title, caption}] from film_chapters()'s lines.
export function parseChapters(text) {
  return text.split("\n").filter(Boolean).map((line) => {
    const [frame, title, caption] = line.split("\t");
    return { frame: Number(frame), title, caption };
  });
}

// The chapter frame lies in: the last that starts at or before it; null before the first.
export function chapterAt(chapters, frame) {
  let at = null;
  for (const c of chapters) if (c.frame <= frame) at = c;
  return at;
}

// The marks in `box` (over the timeline), a button per chapter at its place among `frames`
// frames, that calls jump(frame).
export function showChapterMarks(box, chapters, frames, jump) {
  box.replaceChildren();
  box.hidden = chapters.length === 0;
  for (const c of chapters) {
    const b = document.createElement("button");
    b.type = "button";
    b.className = "chapter-mark";
    b.textContent = c.title;
    b.title = `Frame ${c.frame}: ${c.caption}`;
    b.setAttribute("aria-label", `Chapter at frame ${c.frame}: ${c.title}`);
    b.style.left = `${(100 * c.frame) / Math.max(1, frames - 1)}%`;
    b.addEventListener("click", () => jump(c.frame));
    box.append(b);
  }
}

// The caption of the chapter the frame lies in, in `line`; the mark of that chapter is marked
// as the current one.
export function showChapter(line, box, chapters, frame) {
  const c = chapterAt(chapters, frame);
  const text = c ? `Chapter: ${c.caption}` : "";
  if (line.textContent !== text) line.textContent = text;
  line.hidden = !c;
  for (const b of box.children) {
    const current = c && b.getAttribute("aria-label").startsWith(`Chapter at frame ${c.frame}:`);
    if (current) b.setAttribute("aria-current", "step"); else b.removeAttribute("aria-current");
  }
}
