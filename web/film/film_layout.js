// Where the build's windows go on the page: as the build places them on the desktop, scaled
// together to fill the browser's window, or, where the width would make their labels too small
// to read, the Animation window across the page's width with the charts below it; on a low
// screen, the Animation window as high as the screen beside the controls.
import { chartWidth, chartHeight, smallestLabel } from "./film_view.js";

export const windowNames = ["anim", "ekin", "epot", "load"];
export const titles = { anim: N_("Animation"), ekin: N_("Mean Kinetic Energy vs. Time"),
                        epot: N_("Mean Potential Energy vs. Time"), load: N_("Load vs. Deformation") };
const titleBar = 22;      // desktop pixels of a window's title bar
const gap = 8;            // at least this much between the Animation window and the charts
const margin = 6;
const labelPixels = 18;   // the Animation window's labels, in its pixels
const lowTitle = 16;      // CSS pixels of a title bar that holds its title

// The windows as the build places them on the desktop, in desktop pixels from the top left one:
// each a title bar over its client area. A chart that the Animation window would cover moves
// right of it (the box of pembly reaches the charts' column).
function desktopPlaces(geometry) {
  const pos = geometry.places;
  const sizes = { anim: geometry.anim, ekin: [chartWidth, chartHeight], epot: [chartWidth, chartHeight],
                  load: [chartWidth, chartHeight] };
  const places = {};
  windowNames.forEach((n, k) => {
    if (n === "load" && !geometry.hasLoad) return;
    places[n] = { x: pos[2 * k], y: pos[2 * k + 1], w: sizes[n][0], h: sizes[n][1] };
  });
  const animRight = places.anim.x + places.anim.w + gap;
  for (const n of ["ekin", "epot", "load"])
    if (places[n] && places[n].x < animRight && places[n].y < places.anim.y + titleBar + places.anim.h)
      places[n].x = animRight;
  const minX = Math.min(...Object.values(places).map((p) => p.x));
  const minY = Math.min(...Object.values(places).map((p) => p.y));
  for (const p of Object.values(places)) {
    p.x -= minX;
    p.y -= minY;
  }
  return places;
}

// The page's places of the windows in CSS pixels, and the scale of each window's drawing:
// { scale, stacked, places: {name: {x, y, s}}, height }. `width` and `height` are the room for
// the windows, `under` the height of what goes under the Animation window (its timeline),
// `screen` the height of the browser's window (stacked windows are scrolled to).
export function arrange(geometry, width, height, under, screen) {
  const places = desktopPlaces(geometry);
  const right = Math.max(...Object.values(places).map((p) => p.x + p.w));
  const anim = places.anim;
  const animBottom = anim.y + titleBar + anim.h;
  const othersBottom = Math.max(0, ...Object.entries(places).filter(([n]) => n !== "anim")
                                             .map(([, p]) => p.y + titleBar + p.h));
  const byWidth = (width - 2 * margin) / right;
  const byHeight = Math.min((height - 2 * margin - under) / animBottom, (height - 2 * margin) / othersBottom);
  // Side by side wherever the width leaves the labels readable; a screen too low for that too
  // is scrolled rather than given labels too small to read.
  const readable = smallestLabel / labelPixels;
  const scale = Math.max(readable, Math.min(byWidth, byHeight));
  const out = {};
  if (byWidth >= readable) {
    const left = Math.max(margin, (width - right * scale) / 2);
    for (const [n, p] of Object.entries(places))
      out[n] = { x: left + p.x * scale, y: margin + p.y * scale, s: scale, w: p.w * scale, h: p.h * scale };
    // What goes under the Animation window (timeline, status line) goes under the charts
    // instead where it would fall below the screen there but not there (a tall crystal on a
    // laptop's 768 px).
    const column = Object.keys(out).filter((n) => n !== "anim").map((n) => out[n]);
    const columnLeft = Math.min(...column.map((p) => p.x)), columnBottom = othersBottom * scale + gap;
    if (column.length && animBottom * scale + under > height - 2 * margin && columnBottom + under <= height - 2 * margin &&
        columnLeft >= out.anim.x + out.anim.w) {
      const bottom = Math.max(animBottom * scale, columnBottom + under);
      return { stacked: false, places: out, underTop: margin + columnBottom, underLeft: columnLeft,
               underWidth: chartWidth * scale, height: 2 * margin + bottom };
    }
    const bottom = Math.max(animBottom * scale + under, othersBottom * scale);
    return { stacked: false, places: out, underTop: margin + animBottom * scale, height: 2 * margin + bottom };
  }
  // Stacked: the Animation window as wide as the page allows (and as high as the screen), its
  // timeline under it, then the charts, side by side where two fit.
  const room = width - 2 * margin;
  const a = Math.max(smallestLabel / labelPixels, Math.min(room / anim.w, (screen - under - 2 * margin) / (titleBar + anim.h)));
  out.anim = { x: margin + Math.max(0, (room - anim.w * a) / 2), y: margin, s: a, w: anim.w * a, h: anim.h * a };
  let y = margin + (titleBar + anim.h) * a;
  const underTop = y;
  y += under + gap;
  const charts = Object.keys(places).filter((n) => n !== "anim");
  const perRow = room >= 2 * chartWidth + gap ? 2 : 1;
  const c = Math.min(1.5, (room - (perRow - 1) * gap) / perRow / chartWidth);
  charts.forEach((n, k) => {
    const column = k % perRow;
    if (k && column === 0) y += (titleBar + chartHeight) * c + gap;
    out[n] = { x: margin + column * (chartWidth * c + gap), y, s: c, w: chartWidth * c, h: chartHeight * c };
  });
  y += (titleBar + chartHeight) * c + margin;
  return { stacked: true, places: out, underTop, height: y };
}

// Low (a phone on its side, a short frame): the Animation window as high as the room `height`
// allows, however small (its labels keep a readable size, film_view.js), at the left with the
// charts under it in one column; the timeline, the status line and the controls take the rest of
// the width beside it (film.css), so that the crystal and what works it are on the first screen.
export function arrangeLow(geometry, height) {
  const places = desktopPlaces(geometry);
  const anim = places.anim;
  // The title bar keeps room for its readable title (`t`).
  const a = Math.min((height - 2 * margin) / (titleBar + anim.h), (height - 2 * margin - lowTitle) / anim.h);
  const t = Math.max(titleBar * a, lowTitle);
  const column = Math.max(anim.w * a, chartWidth * smallestLabel / labelPixels);
  const c = column / chartWidth;
  const out = { anim: { x: margin + (column - anim.w * a) / 2, y: margin, s: a, t, w: anim.w * a, h: anim.h * a } };
  let y = margin + t + anim.h * a + gap;
  for (const n of Object.keys(places).filter((n) => n !== "anim")) {
    out[n] = { x: margin, y, s: c, w: chartWidth * c, h: chartHeight * c };
    y += (titleBar + chartHeight) * c + gap;
  }
  return { stacked: false, places: out, width: column + 2 * margin, height: y - gap + margin };
}

export { titleBar };
