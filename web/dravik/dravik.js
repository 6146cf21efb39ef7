// dravik's main window in the page: the controls and handlers of the desktop window, the run
// loop as one batch of model steps per animation frame, and the incremental drawing of box and
// diagram into pixel buffers. The model itself is the desktop's, compiled to WebAssembly
// (dravik_model.js, which defines createDravikModel). A classic script, not a module, so that
// the page also runs when it is opened from the disk.
"use strict";
const $ = (id) => document.getElementById(id);

// ---- Colours as the pixel buffers hold them (little-endian RGBA) ----
const rgb = (r, g, b) => ((255 << 24) | (b << 16) | (g << 8) | r) >>> 0;
const FACE = rgb(240, 240, 240);
const BLACK = rgb(0, 0, 0);
const WHITE = rgb(255, 255, 255);
const GREEN = rgb(0, 128, 0);
const YELLOW = rgb(255, 255, 0);
const TEMPERATURE_COLOURS = { RadioButton5: rgb(255, 0, 0), RadioButton6: rgb(0, 128, 0), RadioButton7: rgb(0, 0, 255) };

// Every conversion to pixels or milliseconds rounds half to even, as the desktop's does.
function roundEven(v) {
  if (!Number.isFinite(v)) return 0;
  v = Math.min(Math.max(v, -1e6), 1e6);
  const r = Math.round(v);
  return Math.abs(v % 1) === 0.5 && r % 2 !== 0 ? r - 1 : r;
}

// ---- Typed numbers: a decimal comma or point, whatever the browser's language ----
const NUMBER = /^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$/;
function parseDecimal(text) {
  const separator = text.includes(",") ? "," : ".";
  const at = text.indexOf(separator);
  const local = at >= 0 ? text.slice(0, at) + "." + text.slice(at + 1) : text;
  if (!NUMBER.test(local)) return null;
  const value = Number(local);
  return Number.isFinite(value) ? value : null;
}
const conversionErrorText = (text) => _fill(_("'%1' is not a valid floating point value."), text);
const generalNumberText = (v) => String(Number(v.toPrecision(15)));
const fixedText = (v, width, decimals) => v.toFixed(decimals).padStart(width, " ");
const integerText = (v, width) => String(v).padStart(width, " ");

// ---- Message boxes: one modal dialog, answered through a promise ----
function messageBox(text, caption = "Dravik", withCancel = false) {
  const dialog = $("MessageBox");
  $("MessageCaption").textContent = caption;
  $("MessageText").textContent = text;
  $("MessageCancel").hidden = !withCancel;
  return new Promise((resolve) => {
    const done = (answer) => () => { dialog.close(); resolve(answer); };
    $("MessageOk").onclick = done(true);
    $("MessageCancel").onclick = done(false);
    dialog.oncancel = (e) => { e.preventDefault(); done(false)(); };
    dialog.showModal();
    $("MessageOk").focus();
  });
}

// ---- The typed fields: checked when a value is committed (Enter, leaving the field, Start or
// OK), never while it is typed; a value outside its field's range is refused with a message
// and the value in force stays. The ranges are shown beside the fields.
const FIELDS = {
  MaskEdit1: { what: N_("The pressure step dp"), min: -100, max: 100 },
  MaskEdit3: { what: N_("The threshold of <dV>"), min: 0, max: 1000, empty: "0" },
  MaskEdit2: { what: N_("The temperature"), min: 0, max: 10000, empty: "0" },
  SpinEdit1: { what: N_("The number of particles"), min: 0, max: 101, whole: true },
  OptionsMaskEdit1: { what: N_("The initial pressure"), min: 0, max: 100 },
  SpinEdit2: { what: N_("The maximal delay between 2 timesteps"), min: 0, max: 1000, whole: true, unit: " ms" },
};
const WHOLE = /^\s*[+-]?\d+\s*$/;
// The value of a field's text, or null after the message that says why it is refused.
// `strict` reads an empty text as it is (Start does so with the threshold, as the desktop does).
// With `once`, a text refused already (on Enter or on leaving the field) and not changed since
// is refused without its message again: the field only gets the focus back.
function fieldValue(id, strict = false, once = false) {
  const field = $(id), rule = FIELDS[id];
  const text = field.value;
  if (once && field.getAttribute("aria-invalid") === "true" && field.dataset.committed === text) {
    field.focus();
    return null;
  }
  const read = !strict && rule.empty !== undefined && text.trim() === "" ? rule.empty : text;
  let value, message = null;
  if (rule.whole) {
    value = WHOLE.test(read) ? Number(read) : null;
    if (value === null) message = _fill(_("'%1' is not a valid integer value."), text);
  } else {
    value = parseDecimal(read);
    if (value === null) message = conversionErrorText(text);
  }
  if (message === null && value < rule.min)
    message = rule.min === 0 ? _fill(_("%1 must not be negative: %2."), _(rule.what), text.trim())
                             : _fill(_("%1 must not be below %2: %3."), _(rule.what), rule.min, text.trim());
  if (message === null && value > rule.max)
    message = _fill(_("%1 must not be above %2: %3."), _(rule.what), rule.max, text.trim());
  field.dataset.committed = text;
  field.setAttribute("aria-invalid", message === null ? "false" : "true");
  if (message === null) return value;
  messageBox(message).then(() => field.focus());
  return null;
}
// Runs `commit` when the field's text was changed since it was last committed.
function onCommit(id, commit) {
  const field = $(id);
  field.dataset.committed = field.value;
  const changed = () => { if (field.value !== field.dataset.committed) commit(); };
  field.addEventListener("change", changed);
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter") { event.preventDefault(); changed(); }
    else if (FIELDS[id].whole && (event.key === "ArrowUp" || event.key === "ArrowDown")) {
      // A spin field: the arrows count up and down within the range.
      event.preventDefault();
      const now = WHOLE.test(field.value) ? Number(field.value) : FIELDS[id].min;
      const next = now + (event.key === "ArrowUp" ? 1 : -1);
      if (next >= FIELDS[id].min && next <= FIELDS[id].max) field.value = String(next);
    }
  });
  field.addEventListener("input", () => field.setAttribute("aria-invalid", "false"));
  const rule = FIELDS[id];
  $(`${id}Range`).textContent = _fill(_("%1 to %2"), rule.min, rule.max) + (rule.unit || "");
}

// ---- A pixel surface: an ImageData and its 32-bit view ----
class Surface {
  constructor(width, height) {
    this.width = width;
    this.height = height;
    this.image = new ImageData(width, height);
    this.pixels = new Uint32Array(this.image.data.buffer);
  }
  inside(x, y) { return x >= 0 && y >= 0 && x < this.width && y < this.height; }
  pixel(x, y, c) { if (this.inside(x, y)) this.pixels[y * this.width + x] = c; }
  // Rectangles exclude their right and bottom edge, as the window system draws them.
  rectangle(left, top, right, bottom, c) {
    const x0 = Math.max(left, 0), x1 = Math.min(right, this.width);
    const y0 = Math.max(top, 0), y1 = Math.min(bottom, this.height);
    for (let y = y0; y < y1; ++y) if (x1 > x0) this.pixels.fill(c, y * this.width + x0, y * this.width + x1);
  }
  // Horizontal and vertical lines only, the end point excluded.
  line(x0, y0, x1, y1, c) {
    if (y0 === y1) {
      if (y0 < 0 || y0 >= this.height) return;
      const from = x1 >= x0 ? x0 : x1 + 1, to = x1 >= x0 ? x1 : x0 + 1;
      const a = Math.min(Math.max(from, 0), this.width), b = Math.min(Math.max(to, 0), this.width);
      if (b > a) this.pixels.fill(c, y0 * this.width + a, y0 * this.width + b);
    } else if (x0 === x1) {
      const step = y1 >= y0 ? 1 : -1;
      for (let y = y0; y !== y1; y += step) this.pixel(x0, y, c);
    }
  }
  // The 5-pixel ellipse: columns x-2..x+1, rows y-2..y+1, corners untouched.
  smallDisc(x, y, pen, brush) {
    const shape = [".oo.", "o##o", "o##o", ".oo."];
    for (let dy = 0; dy < 4; ++dy)
      for (let dx = 0; dx < 4; ++dx) {
        const ch = shape[dy][dx];
        if (ch !== ".") this.pixel(x - 2 + dx, y - 2 + dy, ch === "o" ? pen : brush);
      }
  }
  copyFrom(other) { this.pixels.set(other.pixels); }
}

// ---- The page's state: the desktop window's records ----
const DIAG_W = 449, DIAG_H = 401;
const view = {
  BoxLeft: 75, BoxRight: 225, BoxBase: 40, BoxTop: 190, ScaleX: 0, ScaleY: 0,
  DiscCol: new Int32Array(102), DiscRow: new Int32Array(102), PistonRow: 0,
  LastPoint: [0, 0], DiagOrigin: [0, 0], VolumeScale: 0, PressureScale: 0,
  ErrorBarsShown: true, MarkFlag: false, TempColor: TEMPERATURE_COLOURS.RadioButton5,
  toolsAcquired: false, axesDrawn: false, markerCount: 0,
};
const run = { running: false, stopRequested: false, TimeCount: 0, MaxDelay: 10, stepCredit: 0, lastFrame: 0,
  batch: 50, continueAllowed: false };
const log = { lines: [] };
const box = new Surface(312, 420);
const surface = new Surface(DIAG_W, DIAG_H), trail = new Surface(DIAG_W, DIAG_H), markers = new Surface(DIAG_W, DIAG_H);
let boxDirty = true, diagramDirty = true;
let model, heap;

const column = (x) => roundEven((x - 50) * view.ScaleX + view.BoxLeft);
const row = (y) => 450 - roundEven((y - 40) * view.ScaleY + 40);

function clearBoxArea() { box.rectangle(1, 1, 430, 310, FACE); boxDirty = true; }
function drawBox(c) {
  const floorRow = 450 - view.BoxBase + 3;
  box.line(view.BoxLeft - 3, floorRow, view.BoxRight + 3, floorRow, c);
  box.line(view.BoxLeft - 3, floorRow, view.BoxLeft - 3, 0, c);
  box.line(view.BoxRight + 3, floorRow, view.BoxRight + 3, 0, c);
  boxDirty = true;
}
function setScales() {
  view.ScaleX = (view.BoxRight - view.BoxLeft) / 250;
  view.ScaleY = (view.BoxTop - view.BoxBase) / 340;
}
function applyScale() {
  const s = Number($("ScrollBar1").value);
  view.BoxLeft = roundEven(s * -150 * 0.01 + 150);
  view.BoxRight = roundEven(s * 150 * 0.01 + 150);
  view.BoxBase = 40;
  view.BoxTop = view.BoxRight - view.BoxLeft + 40;
  setScales();
  clearBoxArea();
  drawBox(BLACK);
}

function drawAxes() {
  const [ox, oy] = view.DiagOrigin, w = DIAG_W, h = DIAG_H;
  for (const s of [surface, trail, markers]) {
    s.line(ox, h - oy, w - 20, h - oy, BLACK);
    s.line(ox, h - oy, ox, 20, BLACK);
  }
  view.axesDrawn = true;  // the letters "p" and "V" are drawn over the pixels at every paint
  diagramDirty = true;
}
function plotPoint(piston, pressure) {
  const [ox, oy] = view.DiagOrigin, h = DIAG_H;
  const dx = roundEven(view.VolumeScale * (piston - 40)), dy = roundEven(view.PressureScale * pressure);
  // The current point is a white dot moving over the black trail.
  surface.pixel(ox + view.LastPoint[0], h - oy - view.LastPoint[1], BLACK);
  surface.pixel(ox + dx, h - oy - dy, WHITE);
  trail.pixel(ox + dx, h - oy - dy, BLACK);
  view.LastPoint[0] = dx;
  view.LastPoint[1] = dy;
  diagramDirty = true;
}
function drawMarker(meanV, pressure) {
  const [ox, oy] = view.DiagOrigin, h = DIAG_H;
  const mx = roundEven(view.VolumeScale * meanV), my = roundEven(view.PressureScale * pressure);
  for (const s of [surface, trail, markers]) s.smallDisc(ox + mx, h - oy - my, view.TempColor, FACE);
  view.markerCount += 1;
  // This also wipes the trail that plotting drew on the shown surface alone.
  if (!view.ErrorBarsShown) surface.copyFrom(markers);
  diagramDirty = true;
}
function clearDiagram() {
  for (const s of [surface, trail, markers]) s.rectangle(1, 1, DIAG_W - 1, DIAG_H - 1, FACE);
  view.markerCount = 0;
  drawAxes();
}
function showChosenBitmap() { surface.copyFrom(view.ErrorBarsShown ? trail : markers); diagramDirty = true; }

function drawFrame() {
  if (!view.toolsAcquired) return;  // nothing to draw with before the first Start
  const n = model._dravik_particle_count();
  const x = heap.subarray(model._dravik_x() / 8, model._dravik_x() / 8 + 102);
  const y = heap.subarray(model._dravik_y() / 8, model._dravik_y() / 8 + 102);
  for (let i = 1; i <= n; ++i) {
    const c = column(x[i]), r = row(y[i]);
    if (c !== view.DiscCol[i] || r !== view.DiscRow[i]) {
      box.smallDisc(view.DiscCol[i], view.DiscRow[i], FACE, FACE);
      box.smallDisc(c, r, i === 1 && view.MarkFlag ? YELLOW : GREEN, FACE);  // only particle 1 can be marked
      view.DiscCol[i] = c;
      view.DiscRow[i] = r;
    }
  }
  const pr = 450 - roundEven((model._dravik_piston() - 40) * view.ScaleY + 40);
  if (pr !== view.PistonRow) {
    box.line(view.BoxLeft - 2, view.PistonRow - 3, view.BoxRight + 3, view.PistonRow - 3, FACE);
    box.line(view.BoxLeft - 2, pr - 3, view.BoxRight + 3, pr - 3, GREEN);
    view.PistonRow = pr;
  }
  boxDirty = true;
}

function paint() {
  if (boxDirty) { $("BoxCanvas").getContext("2d").putImageData(box.image, 0, 0); boxDirty = false; }
  if (diagramDirty) {
    const g = $("PaintBox1").getContext("2d");
    g.putImageData(surface.image, 0, 0);
    if (view.axesDrawn) {
      g.fillStyle = "#000";
      g.font = '11px "Liberation Sans", Arimo, "DejaVu Sans", sans-serif';
      g.textBaseline = "top";
      g.fillText("p", 7, 12);
      g.fillText("V", DIAG_W - 25, DIAG_H - 18);
    }
    diagramDirty = false;
  }
}

function showObservables() {
  $("timeLabel").textContent = integerText(run.TimeCount, 10);
  $("pLabel").textContent = fixedText(model._dravik_pressure(), 8, 2);
  $("VLabel").textContent = fixedText(model._dravik_mean_v(), 8, 2);
  $("dVLabel").textContent = fixedText(model._dravik_delta_v(), 8, 2);
  describePictures();
}
// The pictures in words, for a screen reader: what the box and the diagram show now. Renewed
// at most twice a second, and only when the words change.
let describedAt = -Infinity;
function describePictures(force = false) {
  const time = performance.now();
  if (!force && time - describedAt < 500) return;
  describedAt = time;
  const p = generalNumberText(Number(model._dravik_pressure().toFixed(2)));
  const v = generalNumberText(Number(model._dravik_mean_v().toFixed(2)));
  const t = generalNumberText(model._dravik_temperature());
  const state = run.running ? _("running") : view.toolsAcquired ? _("stopped") : _("not started");
  const box = _fill(_("The particle box: %1 particles under the piston, %2, time step %3, p = %4, <V> = %5, T = %6."),
    model._dravik_particle_count(), state, run.TimeCount, p, v, t);
  const points = view.markerCount === 1 ? _("1 equilibrium point") : _fill(_("%1 equilibrium points"), view.markerCount);
  const diagram = _fill(_("The p-V diagram: %1 since it was last cleared, %2 logged; now p = %3, <V> = %4."),
    points, log.lines.length, p, v);
  if ($("BoxCanvas").getAttribute("aria-label") !== box) $("BoxCanvas").setAttribute("aria-label", box);
  if ($("PaintBox1").getAttribute("aria-label") !== diagram) $("PaintBox1").setAttribute("aria-label", diagram);
}

// ---- The log of equilibrium points ----
function logLine(temperature, meanV, pressure) {
  const text = model.UTF8ToString(model._dravik_log_line(temperature, view.VolumeScale * meanV, view.PressureScale * pressure));
  log.lines.push(text + "\r\n");
  $("LogCount").textContent = log.lines.length === 1 ? _("1 line") : _fill(_("%1 lines"), log.lines.length);
}
// What the desktop would have written to "pv.dat" so far.
function logText() { return log.lines.join(""); }
function saveLog() {
  const url = URL.createObjectURL(new Blob([logText()], { type: "text/plain" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = "pv.dat";
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The decreases of the last model call: a marker at the point left, then the log line with
// the new pressure. Returns the records (step, meanV, old p, new p, T) in order.
function decreaseRecords(count) {
  const base = model._dravik_decreases() / 8, records = [];
  for (let k = 0; k < count; ++k) records.push(heap.subarray(base + 5 * k, base + 5 * k + 5).slice());
  return records;
}
function applyDecrease([, meanV, oldPressure, newPressure, temperature]) {
  drawMarker(meanV, oldPressure);
  if ($("LogSwitch").checked) logLine(temperature, meanV, newPressure);
}

// ---- The run loop: as many steps per frame as the Slow/Fast bar and the frame allow ----
const FRAME_BUDGET_MS = 7;  // leaves the rest of a 60 Hz frame to drawing and the browser
function stepsForFrame(now) {
  const elapsed = Math.min(now - run.lastFrame, 100);
  run.lastFrame = now;
  const delay = roundEven((100 - Number($("ScrollBar2").value)) * run.MaxDelay * 0.01);
  if (delay <= 0) return run.batch;
  // The desktop sleeps `delay` ms after every third step: three steps per delay.
  run.stepCredit += (elapsed * 3) / delay;
  const steps = Math.min(Math.floor(run.stepCredit), run.batch);
  run.stepCredit = Math.min(run.stepCredit - steps, 3);
  return steps;
}
// The batch follows the time the last one took: it shrinks at once when a frame ran over and
// grows a tenth per frame, which needs no finer clock than the browser gives.
function adaptBatch(steps, spent) {
  if (steps < run.batch) return;  // a slowed run says nothing about the budget
  if (spent > FRAME_BUDGET_MS) run.batch = Math.max(1, Math.floor((steps * FRAME_BUDGET_MS) / spent));
  else run.batch = Math.min(model._dravik_max_trace(), Math.ceil(steps * 1.1) + 1);
}
function runSteps(steps) {
  const started = performance.now();
  const count = model._dravik_run(steps, $("CheckBox2").checked ? 1 : 0);
  adaptBatch(steps, performance.now() - started);
  const records = decreaseRecords(count);
  const piston = heap.subarray(model._dravik_trace_piston() / 8, model._dravik_trace_piston() / 8 + steps);
  const pressure = heap.subarray(model._dravik_trace_pressure() / 8, model._dravik_trace_pressure() / 8 + steps);
  let next = 0;
  for (let s = 0; s < steps; ++s) {
    while (next < records.length && records[next][0] === s) applyDecrease(records[next++]);
    plotPoint(piston[s], pressure[s]);
  }
  run.TimeCount += steps;
}
// The time each of the last frames spent on the model and the drawing, for the benchmark.
const frameWork = new Float64Array(120);
let frameIndex = 0;
function frame(now) {
  const started = performance.now();
  // Stop ends the loop before the next batch: the steps shown are the last ones made.
  if (run.running && run.stopRequested) run.running = false;
  if (run.running) {
    const steps = stepsForFrame(now);
    if (steps > 0) runSteps(steps);
    drawFrame();
    showObservables();
    view.MarkFlag = $("CheckBox1").checked;
  }
  paint();
  frameWork[frameIndex++ % frameWork.length] = performance.now() - started;
  requestAnimationFrame(frame);
}

// ---- Buttons and their states ----
function setOptionsMenu(enabled) {
  $("Options1").classList.toggle("disabled", !enabled);
  $("Options1").querySelector(".menutitle").disabled = !enabled;
}
function setRunningState(running) {
  // The focus stays on a button that can still be pressed (Stop after Start, Start after Stop).
  const moveFocus = document.activeElement === $(running ? "BtnStart" : "BtnStop") ||
    (running && document.activeElement === $("BtnContinue"));
  $("BtnStart").disabled = running;
  $("BtnStop").disabled = !running;
  $("BtnContinue").disabled = true;
  setOptionsMenu(!running);
  if (moveFocus) $(running ? "BtnStop" : "BtnStart").focus();
}
function enterRunLoop() {
  run.stopRequested = false;
  run.running = true;
  run.stepCredit = 0;
  run.lastFrame = performance.now();
}
function btnStartClick() {
  const dp = fieldValue("MaskEdit1");
  if (dp === null) return;
  model._dravik_set_pressure_step(dp);
  const threshold = fieldValue("MaskEdit3", true);
  if (threshold === null) return;
  model._dravik_set_threshold(threshold);
  if ($("RadioButton8").checked && $("MaskEdit2").value !== $("MaskEdit2").dataset.committed && !maskEdit2Commit()) return;
  if (model._dravik_particle_count() < 1) {
    messageBox(_("There are no particles to simulate.\nChoose their number under Options, Particles."));
    return;
  }
  // PrepareView
  view.toolsAcquired = true;
  view.MarkFlag = false;
  setScales();
  view.VolumeScale = model._dravik_start_volume_scale();
  view.PressureScale = model._dravik_start_pressure_scale();
  if ($("ScrollBar1").value !== "50") { $("ScrollBar1").value = "50"; applyScale(); }
  view.DiagOrigin = [20, 20];
  view.LastPoint = [0, 340];
  clearBoxArea();
  drawBox(BLACK);
  run.TimeCount = 0;
  model._dravik_start();
  // CompleteView: the piston's start height itself, so that the first frame draws it.
  view.PistonRow = roundEven(model._dravik_piston());
  drawBox(BLACK);
  drawAxes();
  const n = model._dravik_particle_count();
  const xn = heap.subarray(model._dravik_x_next() / 8, model._dravik_x_next() / 8 + 102);
  const yn = heap.subarray(model._dravik_y_next() / 8, model._dravik_y_next() / 8 + 102);
  for (let i = 1; i <= n; ++i) { view.DiscCol[i] = column(xn[i]); view.DiscRow[i] = row(yn[i]); }
  drawBox(BLACK);
  setRunningState(true);
  run.continueAllowed = true;
  enterRunLoop();
}
function btnStopClick() {
  run.stopRequested = true;
  const hadFocus = document.activeElement === $("BtnStop");
  $("BtnStop").disabled = true;
  $("BtnStart").disabled = false;
  $("BtnContinue").disabled = !run.continueAllowed;
  setOptionsMenu(true);
  if (hadFocus) $(run.continueAllowed ? "BtnContinue" : "BtnStart").focus();
}
function btnContinueClick() {
  setRunningState(true);
  enterRunLoop();
}
async function btnClearDistributionClick() {
  if (await messageBox("Clear the pV Diagram!", "Orvane", true)) { clearDiagram(); describePictures(true); }
}
function button2Click() {
  const records = decreaseRecords(model._dravik_decrease());
  records.forEach(applyDecrease);
  if (!run.running) { showObservables(); describePictures(true); }
}

// ---- Temperature ----
function setTemperature(t) {
  if (model._dravik_set_temperature(t)) return true;
  messageBox(_fill(_("The temperature must not be negative: %1."), generalNumberText(t)));
  return false;
}
function presetClick(id, t) {
  setTemperature(t);
  view.TempColor = TEMPERATURE_COLOURS[id];
}
function swatchColour() {
  const [r, g, b] = getComputedStyle($("Label4")).backgroundColor.match(/\d+/g).map(Number);
  return rgb(r, g, b);
}
function radioButton8Click() {
  maskEdit2Commit();
  view.TempColor = swatchColour();
}
// "T =" is applied only while its button is selected; otherwise it is checked and kept for then.
function maskEdit2Commit() {
  const field = $("MaskEdit2");
  if (field.value.trim() === "") field.value = "0";
  const t = fieldValue("MaskEdit2");
  if (t === null) return false;
  if ($("RadioButton8").checked) setTemperature(t);
  return true;
}
function button1Click() { $("ColorDialog1").click(); }
function colourChosen() {
  $("Label4").style.background = $("ColorDialog1").value;
  if ($("RadioButton8").checked) view.TempColor = swatchColour();
}

// ---- Options dialog, info box, help ----
function particlesinaBox1Click() {
  const before = model._dravik_particle_count();
  for (const [id, value] of [["OptionsMaskEdit1", generalNumberText(model._dravik_initial_pressure())],
    ["SpinEdit1", String(before)], ["SpinEdit2", String(run.MaxDelay)]]) {
    $(id).value = value;
    $(id).dataset.committed = value;
    $(id).setAttribute("aria-invalid", "false");
  }
  $("FrmOptionsPiB").showModal();
}
// OK, Escape or the dialog's close: every value is checked first; a refused one keeps the
// dialog open at its field, and nothing is taken.
function optionsDialogOk() {
  const values = [];
  for (const id of ["SpinEdit1", "SpinEdit2", "OptionsMaskEdit1"]) {
    values.push(fieldValue(id, false, true));
    if (values.at(-1) === null) return;
  }
  const [n, delay, p] = values;
  const before = model._dravik_particle_count();
  model._dravik_set_particle_count(n);
  run.MaxDelay = delay;
  model._dravik_set_initial_pressure(p);
  if (n !== before) { run.continueAllowed = false; $("BtnContinue").disabled = true; }
  $("FrmOptionsPiB").close();
}

// ---- Menus: open on click or touch, close on any click elsewhere; Alt and the underlined
// letter opens a menu at its first item, the arrows move through it, Escape closes it ----
function setUpMenus() {
  const menus = [...document.querySelectorAll(".menu")];
  const title = (menu) => menu.querySelector(".menutitle");
  const setOpen = (menu, open) => {
    menu.classList.toggle("open", open);
    title(menu).setAttribute("aria-expanded", String(open));
  };
  const closeAll = () => menus.forEach((m) => setOpen(m, false));
  const openAt = (menu) => {
    closeAll();
    setOpen(menu, true);
    menu.querySelector(".items button").focus();
  };
  for (const menu of menus) {
    title(menu).addEventListener("click", (e) => {
      e.stopPropagation();
      const open = !menu.classList.contains("open");
      closeAll();
      setOpen(menu, open);
    });
    title(menu).addEventListener("keydown", (e) => {
      if (e.key === "ArrowDown") { e.preventDefault(); openAt(menu); }
    });
    const items = [...menu.querySelectorAll(".items button")];
    items.forEach((item, k) => {
      item.addEventListener("click", () => setOpen(menu, false));
      item.addEventListener("keydown", (e) => {
        const step = { ArrowDown: 1, ArrowUp: -1 }[e.key];
        if (step) { e.preventDefault(); items[(k + step + items.length) % items.length].focus(); }
        else if (e.key === "Escape") { e.preventDefault(); setOpen(menu, false); title(menu).focus(); }
        else if (e.key === "Tab") setOpen(menu, false);
        else if (!e.altKey && !e.ctrlKey && !e.metaKey) {
          // The underlined letter chooses its item, as in the desktop's menus.
          const chosen = items.find((i) => i.querySelector("u")?.textContent.toLowerCase() === e.key.toLowerCase());
          if (chosen) { e.preventDefault(); chosen.click(); }
        }
      });
    });
  }
  document.addEventListener("click", () => closeAll());
  addEventListener("keydown", (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || document.querySelector("dialog[open]")) return;
    const menu = { p: "File1", o: "Options1", h: "Help1" }[e.key.toLowerCase()];
    if (!menu || title($(menu)).disabled) return;
    e.preventDefault();
    openAt($(menu));
  });
}

// Where the whole window fits at the desktop's size or larger, it keeps its own pixel layout,
// scaled whole to the browser's window. Where it would have to shrink (its text under the
// desktop's 11 px), or where a finger could not hit its buttons (a touch screen showing them
// under 44 px), the page flows: the two pictures side by side, as large as the width and
// most of the height allow, the controls below them. Done again at every change of the
// viewport (turning a phone, a frame resized on a course page).
const BUTTON_HEIGHT = 25;  // the desktop's buttons, in its pixels
function layOut() {
  const root = document.documentElement, stage = $("stage");
  // The window's own size, measured in its pixel layout.
  root.classList.remove("flow");
  const w = stage.firstElementChild.offsetWidth, h = stage.firstElementChild.offsetHeight;
  // A note above the window (the page opened from the disk) takes its height from the window's.
  const note = $("file-note")?.offsetHeight || 0;
  const width = root.clientWidth, height = root.clientHeight - note;
  const k = Math.min((width - 16) / w, (height - 16) / h);
  const flow = k < 1 || (matchMedia("(pointer: coarse)").matches && BUTTON_HEIGHT * k < 44);
  root.classList.toggle("flow", flow);
  document.documentElement.style.setProperty("--k", Math.max(1, Math.min(k, 2)));
  const canvases = [$("BoxCanvas"), $("PaintBox1")];
  if (!flow) {
    stage.style.transform = `scale(${k})`;
    stage.style.left = `${Math.max(0, (width - w * k) / 2)}px`;
    stage.style.top = `${note + Math.max(0, (height - h * k) / 2)}px`;
    for (const canvas of canvases) canvas.style.width = canvas.style.height = canvas.style.imageRendering = "";
    return;
  }
  stage.style.left = stage.style.top = "";
  // Both pictures at one scale: the width of the page, and at most the height below the menu,
  // so that a phone held sideways shows both whole with the controls a scroll away.
  const menu = $("MainMenu1").getBoundingClientRect().bottom - root.getBoundingClientRect().top;
  const s = Math.min((width - 16 - 4) / (312 + 449), Math.max(0.3, (height - menu - 16) / 420), 1.5);
  for (const canvas of canvases) {
    canvas.style.width = `${Math.floor(canvas.width * s)}px`;
    canvas.style.height = `${Math.floor(canvas.height * s)}px`;
    // Shrunk pixel by pixel, the one-pixel lines of walls, piston and trail would drop out.
    canvas.style.imageRendering = s < 1 ? "auto" : "";
  }
}

function drawIcon() {
  const g = $("ProgramIcon").getContext("2d");
  g.fillStyle = "rgb(192,192,192)"; g.fillRect(0, 0, 32, 32);
  g.fillStyle = "#000"; g.fillRect(3, 4, 1, 25); g.fillRect(3, 28, 26, 1); g.fillRect(28, 4, 1, 25);
  g.fillStyle = "rgb(0,128,0)"; g.fillRect(4, 10, 24, 3);
  g.strokeStyle = "rgb(0,128,0)";
  for (const [x, y] of [[8, 24], [14, 20], [21, 24], [11, 16], [23, 17]]) { g.beginPath(); g.arc(x, y, 2, 0, 7); g.stroke(); }
  g.strokeStyle = "rgb(255,0,0)"; g.beginPath(); g.arc(17, 25, 2, 0, 7); g.stroke();
}

async function formCreate() {
  model = await createDravikModel();
  heap = new Float64Array(model.HEAPU8 ? model.HEAPU8.buffer : model.wasmMemory.buffer);
  model._dravik_set_particle_count(50);
  $("RadioButton5").checked = true;
  presetClick("RadioButton5", 5000);
  $("CheckBox2").checked = true;
  $("CheckBox3").checked = true;
  for (const s of [surface, trail, markers]) { s.pixels.fill(WHITE); s.rectangle(1, 1, DIAG_W - 1, DIAG_H - 1, FACE); }
  box.pixels.fill(FACE);
  drawBox(BLACK);
  run.MaxDelay = 10;
  model._dravik_set_initial_pressure(8);
  view.ErrorBarsShown = true;

  $("BtnStart").onclick = btnStartClick;
  $("BtnStop").onclick = btnStopClick;
  $("BtnContinue").onclick = btnContinueClick;
  $("BtnClearDistribution").onclick = btnClearDistributionClick;
  $("Button2").onclick = button2Click;
  $("RadioButton5").onclick = () => presetClick("RadioButton5", 5000);
  $("RadioButton6").onclick = () => presetClick("RadioButton6", 4200);
  $("RadioButton7").onclick = () => presetClick("RadioButton7", 3300);
  $("RadioButton8").onclick = radioButton8Click;
  onCommit("MaskEdit2", maskEdit2Commit);
  onCommit("MaskEdit1", () => { const dp = fieldValue("MaskEdit1"); if (dp !== null) model._dravik_set_pressure_step(dp); });
  onCommit("MaskEdit3", () => { const v = fieldValue("MaskEdit3"); if (v !== null) model._dravik_set_threshold(v); });
  for (const id of ["SpinEdit1", "OptionsMaskEdit1", "SpinEdit2"]) onCommit(id, () => fieldValue(id));
  $("Button1").onclick = button1Click;
  $("ColorDialog1").onchange = colourChosen;
  $("ScrollBar1").oninput = applyScale;
  $("CheckBox3").onchange = () => { view.ErrorBarsShown = $("CheckBox3").checked; showChosenBitmap(); };
  $("Quit1").onclick = () => { location.href = "index.html"; };
  $("ParticlesinaBox1").onclick = particlesinaBox1Click;
  $("BtnQuit").onclick = optionsDialogOk;
  $("FrmOptionsPiB").oncancel = (e) => { e.preventDefault(); optionsDialogOk(); };
  $("Info2").onclick = () => $("FrmInfoBox").showModal();
  $("BtnOk").onclick = () => $("FrmInfoBox").close();
  attachDravikHelp();
  $("SaveLog").onclick = saveLog;
  // Leaving the page loses the log that was not saved: ask first.
  addEventListener("beforeunload", (e) => { if (log.lines.length) { e.preventDefault(); e.returnValue = ""; } });
  setUpMenus();
  drawIcon();
  layOut();
  new ResizeObserver(layOut).observe(document.documentElement);
  addEventListener("resize", layOut);
  describePictures(true);
  requestAnimationFrame((now) => { run.lastFrame = now; frame(now); });
  // For tests and for anyone who wants the numbers: the state the page shows.
  window.dravik = { logText, frameWork: () => [...frameWork], state: () => ({ running: run.running, time: run.TimeCount, pressure: model._dravik_pressure(),
    meanV: model._dravik_mean_v(), temperature: model._dravik_temperature(), logLines: log.lines.length,
    particles: model._dravik_particle_count(), maxDelay: run.MaxDelay, initialPressure: model._dravik_initial_pressure(),
    dp: model._dravik_pressure_step(), threshold: model._dravik_threshold() }) };
  document.body.dataset.ready = "true";
}

// The launcher's help panel over dravik's own help pages: Help > Contents and F1. Opened from
// the disk, where the panel's modules cannot load, they open the help's first page instead.
function attachDravikHelp() {
  const fallback = () => { location.href = "help/dravik/index.html"; };
  const f1 = (e) => { if (e.key === "F1") { e.preventDefault(); fallback(); } };
  $("Contents").onclick = fallback;
  addEventListener("keydown", f1);
  Promise.all([import("./help.js"), import("./help_pages.js")]).then(([help, pages]) => {
    $("Contents").onclick = null;
    removeEventListener("keydown", f1);
    help.attachHelp($("Contents"), { folder: "help/dravik/", pages: pages.dravikHelpPages, title: _("Dravik Help") });
  }).catch(() => {});
}

formCreate();
