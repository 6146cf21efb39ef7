// The windows of a build on canvases: the numbers come from the engine (film_api.cpp), which
// places every atom with the desktop's own rules; here they only become pixels. Sizes and the
// GL projections of the charts are the desktop's (400 x 220 windows over fixed frustums).

const chartWidth = 400, chartHeight = 220;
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

function chartPoint(view, x, y) {
  return [(x - view.x0) / (view.x1 - view.x0) * chartWidth, chartHeight - (y - view.y0) / (view.y1 - view.y0) * chartHeight];
}

// GL draws a one pixel line without smoothing on whole pixels; a canvas line through pixel
// centres does the same instead of smearing it over two rows.
const snap = (v) => Math.floor(v) + 0.5;

function line(ctx, view, x0, y0, x1, y1) {
  const a = chartPoint(view, x0, y0), b = chartPoint(view, x1, y1);
  ctx.moveTo(snap(a[0]), snap(a[1]));
  ctx.lineTo(snap(b[0]), snap(b[1]));
}

function curve(ctx, view, points, n, colour) {
  ctx.strokeStyle = colour;
  ctx.beginPath();
  for (let i = 0; i < n; ++i) {
    const p = chartPoint(view, points[2 * i], points[2 * i + 1]);
    if (i === 0) ctx.moveTo(p[0], p[1]); else ctx.lineTo(p[0], p[1]);
  }
  ctx.stroke();
}

// A chart window: `first` for its first picture, which is black as on the desktop (the grey
// clear colour is set after the first clear there).
export function drawEnergyChart(ctx, scale, points, n, colour, first) {
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.fillStyle = first ? "#000" : grey;
  ctx.fillRect(0, 0, chartWidth, chartHeight);
  ctx.lineWidth = 1;
  ctx.strokeStyle = grid;
  ctx.beginPath();
  for (let h = 0; h <= 100; h += 10) line(ctx, energyView, 0, h, 700, h);
  ctx.stroke();
  curve(ctx, energyView, points, n, colour);
}

export function drawLoadChart(ctx, scale, points, n, first) {
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.fillStyle = first ? "#000" : grey;
  ctx.fillRect(0, 0, chartWidth, chartHeight);
  ctx.lineWidth = 1;
  for (let y = -100; y <= 100; y += 10) {
    ctx.strokeStyle = y === 0 ? axis : grid;
    ctx.beginPath();
    line(ctx, loadView, -8, y, 8, y);
    ctx.stroke();
  }
  for (let x = -8; x <= 8; ++x) {
    ctx.strokeStyle = x === 0 ? axis : grid;
    ctx.beginPath();
    line(ctx, loadView, x, -100, x, 100);
    ctx.stroke();
  }
  curve(ctx, loadView, points, n, "rgb(255,255,0)");
}

const labelFont = "18px Helvetica, Arial, sans-serif";

// A playback stopped at a damaged frame says so where the film was, in lines of whole words.
function drawRefusal(ctx, width, text) {
  ctx.fillStyle = css(1, 0.4, 0.4);
  ctx.font = labelFont;
  const perLine = Math.max(8, Math.floor(width / 10));
  let y = 30;
  const words = text.split(" ");
  let lineText = "";
  for (const w of words) {
    if (lineText && (lineText + " " + w).length > perLine) {
      ctx.fillText(lineText, 10, y);
      y += 21;
      lineText = w;
    } else {
      lineText = lineText ? lineText + " " + w : w;
    }
  }
  if (lineText) ctx.fillText(lineText, 10, y);
}

// The Animation window from one film_picture() (see its layout there).
export function drawAnimation(ctx, scale, width, height, p, labels, refusal) {
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, width, height);
  if (refusal) {
    drawRefusal(ctx, width, refusal);
    return;
  }
  const frameColour = css(p[2], p[3], p[4]);
  ctx.strokeStyle = frameColour;
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let k = 0; k <= 4; ++k) {
    const j = 5 + 2 * (k % 4);
    if (k === 0) ctx.moveTo(snap(p[j]), snap(p[j + 1])); else ctx.lineTo(snap(p[j]), snap(p[j + 1]));
  }
  ctx.stroke();
  ctx.font = labelFont;
  ctx.fillStyle = frameColour;
  ctx.fillText(labels[0], p[13], p[14]);
  ctx.fillStyle = "#fff";
  ctx.fillText(labels[1], p[15], p[16]);
  const nt = p[0];
  // Round dots of 6 pixels, as the window's smoothed points.
  for (let i = 0; i < nt; ++i) {
    const j = 27 + 5 * i;
    ctx.fillStyle = css(p[j + 2], p[j + 3], p[j + 4]);
    ctx.beginPath();
    ctx.arc(p[j], p[j + 1], 3, 0, 2 * Math.PI);
    ctx.fill();
  }
  ctx.strokeStyle = "rgb(255,255,0)";
  ctx.beginPath();
  for (let k = 0; k < 5; ++k) {
    const j = 17 + 2 * k;
    if (k === 0) ctx.moveTo(p[j], p[j + 1]); else ctx.lineTo(p[j], p[j + 1]);
  }
  ctx.stroke();
}
