// The windows of a build on canvases: the numbers come from the engine (film_api.cpp), which
// places every atom with the desktop's own rules; here they only become pixels. Sizes and the
// GL projections of the charts are the desktop's (400 x 220 windows over fixed frustums), drawn
// `k` canvas pixels per window pixel, so that a canvas shown at its own size is sharp.
//
// A frame costs little: the dots are written into the pixels, the charts add only their new
// points, and a window whose numbers did not change is not drawn again.

import { fillCells } from "./film_picture.js";

export const chartWidth = 400, chartHeight = 220;
export const smallestLabel = 11;  // CSS pixels: smaller labels cannot be read
const grey = "rgb(102,102,102)";               // the charts' clear colour 0.4
const grid = "rgb(153,128,128)";               // 0.6, 0.5, 0.5
const axis = "rgb(0,128,128)";                 // 0, 0.5, 0.5: the load chart's zero lines

export function css(r, g, b) {
  return `rgb(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)})`;
}

// The energy charts' frustum (0..630 x 0..100, near 10) seen at distance 12: x 0..756 and
// y 0..120 fill the window. The load chart's (-8..8 x -100..100): x +-9.6, y +-120.
const energyView = { x0: 0, x1: 756, y0: 0, y1: 120 };
const loadView = { x0: -9.6, x1: 9.6, y0: -120, y1: 120 };

// GL draws a one pixel line without smoothing on whole pixels; a canvas line through pixel
// centres does the same instead of smearing it over two rows. A line scaled to an even width
// lies between pixels.
function lineWidth(k) {
  return Math.max(1, Math.round(k));
}
function snapper(width) {
  return width % 2 ? (v) => Math.floor(v) + 0.5 : (v) => Math.round(v);
}

// Equal prefixes of two arrays of numbers.
function samePrefix(a, b, count) {
  for (let i = 0; i < count; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// An energy chart (kind "energy") or the load chart (kind "load") on its canvas. `first` is the
// window's first picture, which is black as on the desktop (the grey clear colour is set after
// the first clear there).
export class ChartView {
  constructor(canvas, kind, colour) {
    this.canvas = canvas;
    this.ctx = canvas.getContext("2d");
    this.view = kind === "load" ? loadView : energyView;
    this.kind = kind;
    this.colour = colour;
    this.drawnPoints = new Float64Array(0);  // the points on the canvas, to add only new ones
    this.drawnCount = -1;                   // -1: nothing valid on the canvas
    this.drawnFirst = false;
  }

  // Canvas pixels of a plot point.
  px(x) { return (x - this.view.x0) / (this.view.x1 - this.view.x0) * chartWidth * this.k; }
  py(y) { return (chartHeight - (y - this.view.y0) / (this.view.y1 - this.view.y0) * chartHeight) * this.k; }

  // Marks the picture as gone (a resized canvas).
  invalidate(k) {
    this.k = k;
    this.drawnCount = -1;
  }

  // `smoothed`: the load chart's running mean (film_picture.js), drawn white over the points.
  draw(points, n, first, smoothed) {
    const count = 2 * n, drawn = this.drawnCount;
    if (drawn >= 0 && first === this.drawnFirst && n >= drawn && !smoothed === !this.drawnSmoothed &&
        samePrefix(points, this.drawnPoints, 2 * drawn)) {
      if (n > drawn) this.curve(points, Math.max(0, drawn - 1), n);
      if (n > drawn && smoothed) this.curve(smoothed, Math.max(0, drawn - 1), n, "#fff", 2);
    } else {
      this.background(first);
      this.curve(points, 0, n);
      if (smoothed) this.curve(smoothed, 0, n, "#fff", 2);
    }
    this.drawnSmoothed = !!smoothed;
    if (this.drawnPoints.length < count) this.drawnPoints = new Float64Array(Math.max(count, 2 * this.drawnPoints.length));
    this.drawnPoints.set(points.subarray(0, count));
    this.drawnCount = n;
    this.drawnFirst = first;
  }

  background(first) {
    const ctx = this.ctx, k = this.k;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = first ? "#000" : grey;
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    const width = lineWidth(k), snap = snapper(width);
    ctx.lineWidth = width;
    const line = (x0, y0, x1, y1) => {
      ctx.moveTo(snap(this.px(x0)), snap(this.py(y0)));
      ctx.lineTo(snap(this.px(x1)), snap(this.py(y1)));
    };
    if (this.kind === "energy") {
      ctx.strokeStyle = grid;
      ctx.beginPath();
      for (let h = 0; h <= 100; h += 10) line(0, h, 700, h);
      ctx.stroke();
      return;
    }
    for (const zero of [false, true]) {
      ctx.strokeStyle = zero ? axis : grid;
      ctx.beginPath();
      for (let y = -100; y <= 100; y += 10) if ((y === 0) === zero) line(-8, y, 8, y);
      for (let x = -8; x <= 8; ++x) if ((x === 0) === zero) line(x, -100, x, 100);
      ctx.stroke();
    }
  }

  // The line strip through points from..to-1, in the chart's colour or `colour`.
  curve(points, from, to, colour = this.colour, width = 1) {
    if (to - from < 2) return;
    const ctx = this.ctx;
    ctx.lineWidth = lineWidth(this.k * width);
    ctx.strokeStyle = colour;
    ctx.beginPath();
    ctx.moveTo(this.px(points[2 * from]), this.py(points[2 * from + 1]));
    for (let i = from + 1; i < to; ++i) ctx.lineTo(this.px(points[2 * i]), this.py(points[2 * i + 1]));
    ctx.stroke();
  }
}

const subpixels = 4;  // dot centres are placed to a quarter of a canvas pixel

// A smoothed GL point: a disc whose edge pixels are covered in part. Per quarter-pixel place of
// the centre, the pixels the disc touches (offsets from the pixel holding the centre) and how
// much of each it covers, from 4 x 4 samples per pixel; the pixels it covers whole take the
// dot's colour exactly.
function discMasks(radius) {
  const reach = Math.ceil(radius) + 1, masks = [];
  for (let sy = 0; sy < subpixels; ++sy) {
    for (let sx = 0; sx < subpixels; ++sx) {
      const dx = [], dy = [], cover = [];
      for (let y = -reach; y <= reach; ++y) {
        for (let x = -reach; x <= reach; ++x) {
          let inside = 0;
          for (let j = 0; j < 4; ++j) {
            for (let i = 0; i < 4; ++i) {
              const u = x + (i + 0.5) / 4 - sx / subpixels, v = y + (j + 0.5) / 4 - sy / subpixels;
              if (u * u + v * v <= radius * radius) inside += 1;
            }
          }
          if (inside) {
            dx.push(x);
            dy.push(y);
            cover.push(inside / 16);
          }
        }
      }
      masks.push({ dx: Int32Array.from(dx), dy: Int32Array.from(dy), cover: Float64Array.from(cover) });
    }
  }
  return masks;
}

const black = 0xff000000;  // opaque black as the canvas's bytes R, G, B, A read little-endian
const noCells = new Float64Array(0);

// The Animation window from one film_picture() (see its layout there). The dots go into the
// canvas's pixels directly: hundreds of small paths a frame cost a software canvas more than
// the whole window's pixels.
export class AnimationView {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext("2d");
    this.drawn = new Float64Array(0);
    this.drawnCells = new Float64Array(0);
    this.drawnLabels = null;
  }

  invalidate(k, width, height) {
    this.k = k;
    this.width = width;
    this.height = height;
    this.drawnLabels = null;
    this.image = this.ctx.createImageData(this.canvas.width, this.canvas.height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    // A smoothed GL point of 6 pixels: a disc of radius 3, here scaled with the window.
    this.masks = discMasks(3 * k);
  }

  // `cells`: film_cells(), the cells filled by their shear under the atoms (film_picture.js).
  draw(p, labels, refusal, cells = noCells) {
    const count = p.length;
    if (this.drawnLabels && this.drawn.length === count && labels[0] === this.drawnLabels[0] &&
        labels[1] === this.drawnLabels[1] && refusal === this.drawnLabels[2] && samePrefix(p, this.drawn, count) &&
        this.drawnCells.length === cells.length && samePrefix(cells, this.drawnCells, cells.length))
      return false;
    if (this.drawn.length !== count) this.drawn = new Float64Array(count);
    this.drawn.set(p);
    if (this.drawnCells.length !== cells.length) this.drawnCells = new Float64Array(cells.length);
    this.drawnCells.set(cells);
    this.drawnLabels = [labels[0], labels[1], refusal];
    this.paint(p, labels, refusal);
    return true;
  }

  dots(p) {
    const px = this.pixels, w = this.canvas.width, h = this.canvas.height, k = this.k;
    px.fill(black);
    fillCells(px, w, h, k, this.drawnCells);
    const nt = p[0];
    for (let a = 0; a < nt; ++a) {
      const j = 27 + 5 * a;
      const qx = Math.round(p[j] * k * subpixels), qy = Math.round(p[j + 1] * k * subpixels);
      const ix = Math.floor(qx / subpixels), iy = Math.floor(qy / subpixels);
      const mask = this.masks[(qy - iy * subpixels) * subpixels + (qx - ix * subpixels)];
      const r = Math.round(p[j + 2] * 255), g = Math.round(p[j + 3] * 255), b = Math.round(p[j + 4] * 255);
      const colour = (black | (b << 16) | (g << 8) | r) >>> 0;
      const { dx, dy, cover } = mask;
      for (let m = 0; m < cover.length; ++m) {
        const x = ix + dx[m], y = iy + dy[m];
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const at = y * w + x, c = cover[m];
        if (c === 1) {
          px[at] = colour;
          continue;
        }
        // The dot's edge over what lies there.
        const d = px[at], e = 1 - c;
        const mr = Math.round(r * c + (d & 255) * e), mg = Math.round(g * c + ((d >>> 8) & 255) * e);
        const mb = Math.round(b * c + ((d >>> 16) & 255) * e);
        px[at] = (black | (mb << 16) | (mg << 8) | mr) >>> 0;
      }
    }
    this.ctx.putImageData(this.image, 0, 0);
  }

  paint(p, labels, refusal) {
    const ctx = this.ctx, k = this.k;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    if (refusal) {
      ctx.fillStyle = "#000";
      ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
      this.drawRefusal(refusal);
      return;
    }
    this.dots(p);
    const width = lineWidth(k), snap = snapper(width);
    const frameColour = css(p[2], p[3], p[4]);
    ctx.strokeStyle = frameColour;
    ctx.lineWidth = width;
    ctx.beginPath();
    for (let c = 0; c <= 4; ++c) {
      const j = 5 + 2 * (c % 4);
      if (c === 0) ctx.moveTo(snap(p[j] * k), snap(p[j + 1] * k)); else ctx.lineTo(snap(p[j] * k), snap(p[j + 1] * k));
    }
    ctx.stroke();
    // A window smaller than the labels can be read at (a tall crystal on a low screen) keeps
    // them readable; where the temperature's would then run into the control's, it ends at the
    // window's right edge, or, short of room there too, goes a line up.
    const least = smallestLabel * (window.devicePixelRatio || 1), size = Math.max(18 * k, least);
    ctx.font = `${size}px Helvetica, Arial, sans-serif`;
    let [tx, ty] = [p[13] * k, p[14] * k];
    const controlEnd = p[15] * k + ctx.measureText(labels[1]).width + size / 2;
    if (size > 18 * k && controlEnd > tx) {
      tx = Math.min(tx, this.canvas.width - ctx.measureText(labels[0]).width - 2);
      if (controlEnd > tx) ty -= 1.2 * size;
    }
    ctx.fillStyle = frameColour;
    ctx.fillText(labels[0], tx, ty);
    ctx.fillStyle = "#fff";
    ctx.fillText(labels[1], p[15] * k, p[16] * k);
    ctx.strokeStyle = "rgb(255,255,0)";
    ctx.beginPath();
    for (let c = 0; c < 5; ++c) {
      const j = 17 + 2 * c;
      if (c === 0) ctx.moveTo(p[j] * k, p[j + 1] * k); else ctx.lineTo(p[j] * k, p[j + 1] * k);
    }
    ctx.stroke();
  }

  // A playback stopped at a damaged frame says so where the film was, in lines of whole words.
  drawRefusal(text) {
    const ctx = this.ctx, k = this.k;
    ctx.setTransform(k, 0, 0, k, 0, 0);
    ctx.fillStyle = css(1, 0.4, 0.4);
    ctx.font = "18px Helvetica, Arial, sans-serif";
    const perLine = Math.max(8, Math.floor(this.width / 10));
    let y = 30;
    let lineText = "";
    for (const w of text.split(" ")) {
      if (lineText && (lineText + " " + w).length > perLine) {
        ctx.fillText(lineText, 10, y);
        y += 21;
        lineText = w;
      } else {
        lineText = lineText ? lineText + " " + w : w;
      }
    }
    if (lineText) ctx.fillText(lineText, 10, y);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }
}
