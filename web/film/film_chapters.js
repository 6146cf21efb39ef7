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
    // In the page's language (po/chapters/): the title is the translation's part before its colon.
    const shown = _(caption);
    if (shown === caption) return { frame: Number(frame), title, caption };
    return { frame: Number(frame), title: shown.slice(0, shown.indexOf(":")).trim(), caption: shown };
  });
}

// The chapter frame lies in: the last that starts at or before it; null before the first.
export function chapterAt(chapters, frame) {
  let at = null;
  for (const c of chapters) if (c.frame <= frame) at = c;
  return at;
}

// The marks: a tick per chapter in `ticks` (over the timeline) at its place among `frames` frames
// (those recorded so far; a chapter beyond them waits), and in `titles` a button with its title
// that calls jump(frame).
export function showChapterMarks(ticks, titles, chapters, frames, jump) {
  ticks.replaceChildren();
  titles.replaceChildren();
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
    b.title = _fill(_("Frame %1: %2"), c.frame, c.caption);
    b.disabled = waits;
    b.addEventListener("click", () => jump(c.frame));
    titles.append(b);
  }
}

// The caption of the chapter the frame lies in, in `line`; the button of that chapter in `titles`
// is marked as the current one.
export function showChapter(line, titles, chapters, frame) {
  const c = chapterAt(chapters, frame);
  const text = c ? _fill(_("Chapter: %1"), c.caption) : "";
  if (line.textContent !== text) line.textContent = text;
  line.hidden = !c;
  for (const b of titles.querySelectorAll("button")) {
    if (c && Number(b.dataset.frame) === c.frame) b.setAttribute("aria-current", "step");
    else b.removeAttribute("aria-current");
  }
}

// A played film's chapters from its recipe, once it opens: a group under the windows with their
// titles and the current one's caption (there they take no room from the windows, which fill the
// screen), and ticks over the timeline that follow it as the recording grows. A live run has
// none.
export function watchChapters() {
  let chapters = null, placedFor = -1, group = null;
  onAnimationFrame(null, () => {
    const ticks = $("chapter-ticks");
    const shown = !page.live && page.opened && page.shown;
    if (group) group.hidden = !shown;
    ticks.hidden = !shown;
    if (!shown) {
      placedFor = -1;
      return;
    }
    chapters ??= parseChapters(page.api.chapters());
    if (!chapters.length) {
      ticks.hidden = true;
      return;
    }
    if (!group) {
      group = document.createElement("fieldset");
      group.className = "group";
      group.id = "group-chapters";
      const legend = document.createElement("legend");
      legend.textContent = _("Chapters");
      const titles = document.createElement("span");
      titles.className = "chapter-titles";
      const line = document.createElement("p");
      line.id = "chapter";
      group.append(legend, titles, line);
      $("lower").prepend(group);
    }
    const titles = group.querySelector(".chapter-titles");
    if (placedFor !== page.framesRecorded) {
      placedFor = page.framesRecorded;
      showChapterMarks(ticks, titles, chapters, page.framesRecorded, seek);
    }
    showChapter($("chapter"), titles, chapters, page.shown.status[0]);
  });
}
