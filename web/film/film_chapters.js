// The film's chapters (its recipe's lines "chapter FRAME TITLE: what to watch", read by the
// engine's recipe reader, film_chapters()): marks with their titles on the timeline that go to
// the chapter's first frame, and the current chapter's caption under the status line.

import { page, $ } from "./film_state.js";
import { onAnimationFrame } from "./film_draw.js";
import { seek } from "./film_playback.js";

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

// The marks in `box`: a tick per chapter over the timeline at its place among `frames` frames
// (those recorded so far; a chapter beyond them waits), and a button with its title that calls
// jump(frame), the buttons in a row a finger can hit.
export function showChapterMarks(box, chapters, frames, jump) {
  const ticks = document.createElement("div");
  ticks.className = "chapter-ticks";
  ticks.setAttribute("aria-hidden", "true");
  const titles = document.createElement("div");
  titles.className = "chapter-titles";
  titles.setAttribute("role", "group");
  titles.setAttribute("aria-label", "Chapters");
  for (const c of chapters) {
    const waits = c.frame > frames - 1;
    const tick = document.createElement("span");
    tick.style.left = `${(100 * c.frame) / Math.max(1, frames - 1)}%`;
    tick.hidden = waits;
    ticks.append(tick);
    const b = document.createElement("button");
    b.type = "button";
    b.dataset.frame = c.frame;
    b.textContent = c.title;
    b.title = `Frame ${c.frame}: ${c.caption}`;
    b.disabled = waits;
    b.addEventListener("click", () => jump(c.frame));
    titles.append(b);
  }
  box.replaceChildren(titles, ticks);
  box.hidden = chapters.length === 0;
}

// The caption of the chapter the frame lies in, in `line`; the mark of that chapter is marked
// as the current one.
export function showChapter(line, box, chapters, frame) {
  const c = chapterAt(chapters, frame);
  const text = c ? `Chapter: ${c.caption}` : "";
  if (line.textContent !== text) line.textContent = text;
  line.hidden = !c;
  for (const b of box.querySelectorAll("button")) {
    if (c && Number(b.dataset.frame) === c.frame) b.setAttribute("aria-current", "step");
    else b.removeAttribute("aria-current");
  }
}

// A played film's chapters from its recipe, once it opens; the marks follow the timeline as the
// recording grows, the caption the frame shown. A live run has none.
export function watchChapters() {
  let chapters = null, placedFor = -1;
  onAnimationFrame(null, () => {
    const box = $("chapter-marks"), line = $("chapter");
    if (page.live || !page.opened || !page.shown) {
      box.hidden = line.hidden = true;
      placedFor = -1;
      return;
    }
    chapters ??= parseChapters(page.api.chapters());
    if (placedFor !== page.framesRecorded) {
      placedFor = page.framesRecorded;
      showChapterMarks(box, chapters, page.framesRecorded, seek);
    }
    showChapter(line, box, chapters, page.shown.status[0]);
  });
}
