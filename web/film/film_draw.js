// The page's drawing: once per animation frame, and only when something changed. What moves
// the run on (the playback's pace, the live run's next frame) hooks into the same animation
// frame, before and after the drawing.
import { page, keepTime } from "./film_state.js";
import { showState } from "./film_status.js";

const beforeDraw = [];  // each returns true while it wants the next animation frame too
const afterDraw = [];

export function onAnimationFrame(before, after) {
  if (before) beforeDraw.push(before);
  if (after) afterDraw.push(after);
}

export function invalidate() {
  page.dirty = true;
  schedule();
}

export function schedule() {
  if (page.scheduled) return;
  page.scheduled = true;
  requestAnimationFrame(tick);
}

function snapshot() {
  if (page.live) return page.liveSnapshot;
  return page.opened ? page.reader.read(false) : null;
}

function draw() {
  const started = performance.now();
  const s = snapshot();
  if (!s || !page.views.anim) return;
  page.shown = s;
  page.picture = s.picture;
  page.labels = s.labels;
  const read = performance.now();
  page.views.anim.draw(s.picture, s.labels, s.refusal, s.cells);
  s.points.forEach((points, which) => {
    const n = ["ekin", "epot", "load"][which];
    if (!page.views[n]) return;
    page.views[n].draw(points, s.counts[which], page.firstChart[n], n === "load" ? s.smoothed : undefined);
    page.firstChart[n] = false;
  });
  keepTime(page.work.read, read - started);
  keepTime(page.work.draw, performance.now() - read);
  page.drawn += 1;
  page.firstDrawnAt ??= performance.now();  // for the benchmark
  showState(s);
}

function tick(now) {
  page.scheduled = false;
  let again = false;
  for (const f of beforeDraw) again = f(now) || again;
  if (page.dirty) {
    page.dirty = false;
    draw();
  }
  for (const f of afterDraw) f(now);
  if (again) schedule();
}
page.redraw = invalidate;
