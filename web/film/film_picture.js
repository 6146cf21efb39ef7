// The mean picture, the cells by shear and the smoothed load chart on the page. The engine does
// the work as the builds do (the keys m, M, l and s go to it like every key, film_picture_api.cpp);
// this module holds their buttons, fills the cells it computed under the atoms, and keeps the
// buttons' pressed state and the legend under the picture up to date.
import { css } from "./film_view.js";
import { page, $ } from "./film_state.js";
import { onAnimationFrame } from "./film_draw.js";

// [group, key, words], as the other controls (film_controls.js).
export const pictureControls = [
  [N_("Picture"), "m", N_("Mean picture")],
  [N_("Picture"), "M", N_("Mean over 30, 100, 300 frames")],
  [N_("Picture"), "l", N_("Cells by shear")],
  [N_("Picture"), "s", N_("Smoothed load chart")],
];

// film_picture_state()'s numbers.
export const pictureState = { mean: 0, frames: 1, held: 2, cells: 3, cellsFound: 4, smoothed: 5, length: 6 };

// Fills every cell of film_cells() (count, then per cell four corners x, y in window pixels and
// r, g, b) into the canvas's pixels `px` (w x h, `k` canvas pixels per window pixel), before the
// atoms are drawn over them. A cell is convex: each pixel row whose middle it covers is filled
// between its edges there.
export function fillCells(px, w, h, k, cells) {
  const n = cells.length ? cells[0] : 0;
  const xs = [0, 0, 0, 0], ys = [0, 0, 0, 0];
  for (let c = 0; c < n; ++c) {
    const j = 1 + 11 * c;
    let top = Infinity, bottom = -Infinity;
    for (let v = 0; v < 4; ++v) {
      xs[v] = cells[j + 2 * v] * k;
      ys[v] = cells[j + 2 * v + 1] * k;
      top = Math.min(top, ys[v]);
      bottom = Math.max(bottom, ys[v]);
    }
    const colour = (0xff000000 | (Math.round(cells[j + 10] * 255) << 16) | (Math.round(cells[j + 9] * 255) << 8) |
                    Math.round(cells[j + 8] * 255)) >>> 0;
    for (let y = Math.max(0, Math.ceil(top - 0.5)); y < Math.min(h, Math.ceil(bottom - 0.5)); ++y) {
      const mid = y + 0.5;
      let left = Infinity, right = -Infinity;
      for (let v = 0; v < 4; ++v) {
        const a = v, b = (v + 1) % 4;
        if ((ys[a] <= mid) === (ys[b] <= mid)) continue;
        const x = xs[a] + (mid - ys[a]) / (ys[b] - ys[a]) * (xs[b] - xs[a]);
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
      const row = y * w;
      for (let x = Math.max(0, Math.ceil(left - 0.5)); x < Math.min(w, Math.ceil(right - 0.5)); ++x) px[row + x] = colour;
    }
  }
}

// The buttons' pressed state and the legend under the picture (`legend`, a paragraph) from
// film_picture_state(); `colours(v)` gives variant v's r, g, b (0 minus, 1 square, 2 plus).
export function showPictureState(state, legend, colours) {
  const on = { m: state[pictureState.mean], l: state[pictureState.cells], s: state[pictureState.smoothed] };
  for (const [key, value] of Object.entries(on))
    document.querySelector(`#controls button[data-key="${key}"]`)?.setAttribute("aria-pressed", value ? "true" : "false");
  const frames = state[pictureState.frames], held = state[pictureState.held];
  const parts = [];
  if (state[pictureState.mean])
    parts.push(held < frames ? _fill(_("Mean of the %1 frames so far, of %2."), held, frames)
                             : _fill(_("Mean of the last %1 frames."), frames));
  const text = parts.join(" ");
  const key = `${text}|${state[pictureState.cells]}|${state[pictureState.cellsFound]}`;
  if (legend.dataset.shown === key) return;
  legend.dataset.shown = key;
  legend.replaceChildren();
  if (text) legend.append(text + " ");
  if (state[pictureState.cells]) {
    if (!state[pictureState.cellsFound]) {
      legend.append(_("Cells: not a square lattice."));
    } else {
      legend.append(_("Cells:"));
      for (const [v, words] of [[2, _("above +8°")], [1, _("square")], [0, _("below −8°")]]) {
        const swatch = document.createElement("span");
        swatch.className = "swatch";
        swatch.style.background = css(...colours(v));
        legend.append(" ", swatch, " " + words);
      }
    }
  }
  legend.hidden = legend.childNodes.length === 0;
}

// The legend and the buttons follow every redraw.
export function watchPicture() {
  const colours = (v) => {
    const p = page.api.variantColour(v) >> 3;
    return Array.from(page.engine.HEAPF64.subarray(p, p + 3));
  };
  onAnimationFrame(null, () => {
    if (page.shown?.pictureState && page.api) showPictureState(page.shown.pictureState, $("picture-legend"), colours);
  });
}
