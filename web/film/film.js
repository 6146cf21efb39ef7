// The film page: film.html?film=NAME[&frame=N]. A film recorded once in this browser is kept
// (film_store.js) and plays at once on a later visit; otherwise the worker records it from its
// recipe and this page plays what is recorded so far. The page's engine plays the film back
// (one frame read from the film is little work); "Run live" runs the crystal in a worker. The
// page only draws the build's windows (film_view.js), and only when something changed.
import { AnimationView, ChartView, chartWidth, chartHeight } from "./film_view.js";
import { arrange, titles, titleBar } from "./film_layout.js";
import { makeControls, keyForFocus } from "./film_controls.js";
import { recordingIdentity, loadFilm, keepFilm } from "./film_store.js";
import { attachHelp } from "./help.js";
import { launcherHelpPages, webHelpPages } from "./help_pages.js";

const films = ["quenby", "tovik", "marlo", "sadrel", "pembly"];
const inputs = ["parameter.dat", "nullage.dat", "lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat",
                "lager.dat", "script.txt", "recipe"];
const framesPerSecond = 60;   // the desktop's pace of a playback: one film frame per screen refresh
const mostFramesPerDraw = 8;  // a late animation frame catches up by at most this many film frames
const slowFrameMs = 300;      // a live frame running longer shows its progress and Stop

const $ = (id) => document.getElementById(id);
const page = {
  name: "", folder: "", engine: null, api: null, reader: null, geometry: null,
  live: false, liveRun: null, liveSnapshot: null, liveEnded: false,
  recorder: null, fromStore: false, identity: null,
  framesRecorded: 0, framesTotal: 0, recordingDone: false, recordingFailed: false, opened: false,
  recordedAt: [],  // [time, frames] of the recording, for its rate
  speed: 1, credit: 0, lastTime: 0, holding: false, startFrame: null,
  canvases: {}, views: {}, firstChart: {}, drawn: 0, waited: 0, dirty: false, scheduled: false,
  pixelScale: 1, notes: new Map(), messages: [], keysSent: [], keysDone: [], keyErrors: null, labelTime: 0,
  // The time of the last frames' phases in milliseconds, for the benchmark: the engine's step,
  // the numbers read from it, and their drawing.
  work: { step: [], read: [], draw: [] },
  timing: {},  // when the start's phases ended, in ms from the page's start
};
window.filmPage = page;  // for tests and the curious

// ---- Messages: each from one source, shown while its condition lasts; the parameter panel's
// beside the panel.
function say(source, text) {
  if (text) page.notes.set(source, text); else page.notes.delete(source);
  if (source === "panel") {
    $("panel-message").textContent = text || "";
    return;
  }
  const box = $("message");
  // One text once, whichever sources said it (the recorder and the page refuse a damaged input
  // alike).
  box.textContent = [...new Set([...page.notes].filter(([s]) => s !== "panel").map(([, t]) => t))].join("\n");
  box.hidden = !box.textContent;
}

function log(text) {
  const c = $("console");
  c.textContent += text + "\n";
  c.scrollTop = c.scrollHeight;
  page.messages.push(text);
}

// What the page's engine writes to stderr is shown until the film is played from elsewhere
// (a seek, Restart).
function engineSaid(text) {
  log(text);
  if (page.keyErrors) page.keyErrors.push(text);
  else say(page.opened ? "engine" : "open", text);
}

function keepTime(list, ms) {
  if (list.length >= 600) list.shift();
  list.push(ms);
}

// ---- Drawing, only when something changed.
function invalidate() {
  page.dirty = true;
  schedule();
}

function schedule() {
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
  page.views.anim.draw(s.picture, s.labels, s.refusal);
  s.points.forEach((points, which) => {
    const n = ["ekin", "epot", "load"][which];
    if (!page.views[n]) return;
    page.views[n].draw(points, s.counts[which], page.firstChart[n]);
    page.firstChart[n] = false;
  });
  keepTime(page.work.read, read - started);
  keepTime(page.work.draw, performance.now() - read);
  page.drawn += 1;
  page.firstDrawnAt ??= performance.now();  // for the benchmark
  showState(s);
}

// ---- The status line, the timeline, the end of the film, a long live frame, the link.
const controlWords = { 1: "strain control", 0: "load control" };

function temperatureWords(scale, thermostat) {
  const state = scale === 1 ? "adiabatic" : scale > 1 ? "heating" : "cooling";
  return thermostat === 1 ? `thermostat on (${state})` : state;
}

function statusText(s, live) {
  const [frame, , seconds, kelvin, mode, scale, load, , thermostat, paused] = s.status;
  const total = !live && page.framesTotal ? ` of ${page.framesTotal}` : "";
  return [`Frame ${frame}${total}`, `time ${(seconds * 1e12).toFixed(1)} ps`, `${kelvin.toFixed(0)} K`,
          controlWords[mode] ?? "temperature control", temperatureWords(scale, thermostat),
          `load ${load.toFixed(4)}`, paused ? "paused" : live ? "running" : "playing"].join(" · ");
}

function showState(s) {
  const text = statusText(s, page.live);
  $("status").textContent = text;
  const frame = s.status[0];
  if (!page.live) {
    const timeline = $("timeline");
    timeline.max = Math.max(0, page.framesRecorded - 1);
    timeline.value = frame;
    timeline.setAttribute("aria-valuetext", `frame ${frame} of ${page.framesTotal}`);
    $("link").value = filmLink(frame);
    say("film", s.refusal ? s.refusal + "; playback stops there" : "");
  }
  const ended = !page.live && page.opened && s.status[9] === 1 && page.recordingDone &&
                page.api.framesRead() >= page.framesRecorded;
  $("film-end").hidden = !ended;
  const slow = page.live && s.stepsDone > 0 && performance.now() - (page.frameSince ?? 0) > slowFrameMs;
  if (page.live && s.stepsDone === 0) page.frameSince = performance.now();
  $("frame-progress").hidden = !slow;
  if (slow)
    $("frame-progress-text").textContent =
      `Frame ${frame + 1}: ${s.stepsDone.toLocaleString("en")} of ${s.stepsPerFrame.toLocaleString("en")} steps` +
      (s.status[9] ? " (paused)" : "");
  // The windows' text alternatives, kept current without flooding a screen reader.
  const now = performance.now();
  if (now - page.labelTime > 500 || s.status[9]) {
    page.labelTime = now;
    page.canvases.anim?.setAttribute("aria-label", `Animation of the crystal: ${text}`);
    for (const n of ["ekin", "epot", "load"])
      page.canvases[n]?.setAttribute("aria-label", `${titles[n]}, up to frame ${frame}`);
  }
}

function filmLink(frame) {
  const url = new URL("film.html", document.baseURI);
  url.search = `?film=${page.name}&frame=${frame}`;
  return url.href;
}

// ---- The playback: film frames at the chosen pace, as far as the recording has come.
function frameReady() {
  return page.recordingDone || page.api.framesRead() < page.framesRecorded;
}

// Frames per second at which the film is being recorded: the lower of the last few seconds' and
// the whole recording's rate, 0 while less than a second is known.
function recordingRate() {
  const r = page.recordedAt, all = page.recordingStart;
  if (r.length < 2 || !all) return 0;
  const [t0, f0] = r[0], [t1, f1] = r[r.length - 1];
  if (t1 - all[0] < 1000 || t1 <= t0) return 0;
  return Math.min((f1 - f0) / ((t1 - t0) / 1000), (f1 - all[1]) / ((t1 - all[0]) / 1000));
}

// The frames that must be recorded before the playback from here runs to the end without
// waiting for the recorder, with a margin; all of them while the rate is not known.
function framesNeeded() {
  const rate = recordingRate(), pace = framesPerSecond * page.speed;
  const here = page.api.framesRead();
  if (rate <= 0) return page.framesTotal;
  // A recording faster than the playback stays ahead once it has a second of playing ahead.
  if (rate >= pace) return Math.min(page.framesTotal, here + 1 + pace);
  return Math.min(page.framesTotal, page.framesTotal - rate * (page.framesTotal - here) / pace + 2 * rate);
}

function seconds(s) {
  s = Math.max(1, Math.round(s));
  return s < 60 ? `${s} s` : `${Math.floor(s / 60)} min ${s % 60} s`;
}

function showRecording() {
  const bar = $("progress");
  bar.max = Math.max(1, page.framesTotal);
  bar.value = page.framesRecorded;
  const rate = recordingRate();
  let text;
  if (page.recordingDone) {
    text = page.fromStore ? `${page.framesTotal} frames, kept in this browser`
                          : `${page.framesRecorded} frames recorded and kept for the next visit`;
  } else {
    const left = rate > 0 ? `, about ${seconds((page.framesTotal - page.framesRecorded) / rate)} left` : "";
    text = `Recording: ${page.framesRecorded} of ${page.framesTotal} frames${left}`;
    if (page.holding)
      text += rate > 0 ? ` — recording ahead: plays smoothly in about ${seconds((framesNeeded() - page.framesRecorded) / rate)}`
                       : " — recording ahead";
  }
  $("progress-text").textContent = text;
  $("progress-box").hidden = false;
}

// One played frame, as the animation loop plays it (the tests play through it too).
function playFrame() {
  const started = performance.now();
  page.api.step();
  keepTime(page.work.step, performance.now() - started);
}
page.playFrame = playFrame;
page.redraw = invalidate;

// Plays on at the chosen pace. A playback that starts, or that had to wait for the recorder,
// first waits until the recording is far enough ahead for it to play to the end.
function playOn(now) {
  const api = page.api;
  if (api.paused()) {
    page.credit = 0;
    page.smooth = false;
    return false;
  }
  const elapsed = page.lastTime ? Math.min(now - page.lastTime, 250) : 1000 / framesPerSecond;
  page.lastTime = now;
  if (!page.smooth) {
    const wasHolding = page.holding;
    page.holding = !page.recordingDone && page.framesRecorded < framesNeeded();
    page.smooth = !page.holding;
    if (page.holding !== wasHolding) showRecording();
    if (page.holding) return true;
  }
  page.credit = Math.min(page.credit + elapsed * framesPerSecond * page.speed / 1000, mostFramesPerDraw);
  while (page.credit >= 1 && !api.paused()) {
    if (!frameReady()) {
      page.waited += 1;  // the recorder is behind: the film waits for it
      page.smooth = false;
      break;
    }
    page.credit -= 1;
    playFrame();
    page.firstPlayedAt ??= performance.now();  // for the benchmark
    page.dirty = true;
  }
  return true;
}

function tick(now) {
  page.scheduled = false;
  let again = false;
  if (!page.live && page.opened) {
    if (page.pendingSeek !== undefined) {
      page.api.seek(page.pendingSeek);
      page.pendingSeek = undefined;
      page.dirty = true;
    }
    again = playOn(now);
  }
  if (page.dirty) {
    page.dirty = false;
    draw();
  }
  if (page.live && page.liveRun && page.liveRun.waiting) {
    page.liveRun.waiting = false;
    page.liveRun.worker.postMessage({ type: "ack" });
  }
  if (!again) page.lastTime = 0;
  if (again) schedule();
}

function seek(frame) {
  if (page.live || !page.opened) return;
  say("engine", "");
  page.pendingSeek = Math.max(0, Math.min(frame, page.framesRecorded - 1));
  invalidate();
}

function restart() {
  if (page.live) {
    startLive();
    return;
  }
  if (!page.opened) return;
  say("engine", "");
  page.api.seek(0);
  if (page.api.paused()) page.api.key("w".charCodeAt(0));
  invalidate();
}

// ---- Keys and controls: every key goes to the engine in either mode, as on the desktop.
function press(key) {
  if (key === "q") {
    window.location.href = "index.html";
    return;
  }
  if (key === "Home") {
    restart();
    return;
  }
  page.keysSent.push(key);
  if (page.live) {
    if (!page.liveRun || page.liveEnded) return;
    page.liveRun.worker.postMessage({ type: "key", key, parameters: key === "r" ? $("parameters").value : undefined });
    return;
  }
  if (!page.opened) return;
  if (key === "n" && !frameReady()) return;
  if (key === "r") page.engine.FS.writeFile(page.folder + "/parameter.dat", $("parameters").value);
  page.keyErrors = [];
  page.api.key(key.charCodeAt(0));
  const said = page.keyErrors.join("\n");
  page.keyErrors = null;
  if (key === "r") say("panel", said);
  else if (said) say("engine", said);
  invalidate();
}

function onKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey || keyForFocus(event)) return;
  if (page.help && page.help.dialog.open) return;  // the keys are the help's while it shows
  if (event.key === "Home" || event.key.length === 1) {
    press(event.key);
    event.preventDefault();
  }
}

// ---- The live run in its worker.
function startLive() {
  stopLive();
  page.liveEnded = false;
  page.liveSnapshot = null;
  say("run", "");
  const worker = new Worker("film_worker.js");
  page.liveRun = { worker, waiting: false };
  worker.onmessage = ({ data }) => {
    if (!page.liveRun || page.liveRun.worker !== worker) return;
    switch (data.type) {
    case "print": log(data.text); break;
    case "printErr": log(data.text); break;
    case "refused": say("run", data.text); break;
    case "opened":
      page.geometry = data.geometry;
      layOut();
      break;
    case "frame":
      page.liveSnapshot = data.snapshot;
      page.liveRun.waiting = true;
      // A frame that went on again clears what a failed one said.
      if (!data.snapshot.status[9]) say("run", "");
      invalidate();
      break;
    case "key-done":
      page.keysDone.push([data.key, performance.now()]);
      if (data.key === "r") say("panel", data.messages.join("\n"));
      break;
    case "ended":
      page.liveEnded = true;
      log("The run has ended (step or strain limit).");
      say("run", "The live run has ended at its step or strain limit; Restart starts it again.");
      break;
    }
    if (data.type === "printErr" && !data.text.startsWith("parameter.dat")) say("run", data.text);
  };
  worker.onerror = (event) => say("run", `The live run stopped: ${event.message}`);
  worker.postMessage({ type: "live", name: page.name, files: page.files, seed: (Date.now() / 1000) >>> 0 });
}

function stopLive() {
  if (page.liveRun) page.liveRun.worker.terminate();
  page.liveRun = null;
}

function showLiveControls(on) {
  document.body.classList.toggle("live", on);
  for (const e of document.querySelectorAll(".live-only")) e.hidden = !on;
  $("timeline-box").hidden = on;
}

function setLive(on) {
  page.live = on;
  showLiveControls(on);
  say("run", "");
  say("panel", "");
  if (on) {
    startLive();
  } else {
    stopLive();
    $("frame-progress").hidden = true;
    if (page.opened) page.geometry = filmGeometry(page.engine, page.api);
    layOut();
  }
  invalidate();
}

// ---- The windows' places: again whenever the viewport or what lies above the windows changes.
function makeWindow(n) {
  const frame = document.createElement("figure");
  frame.className = "window";
  frame.id = n + "-window";
  const caption = document.createElement("figcaption");
  caption.className = "titlebar";
  caption.textContent = titles[n];
  const c = document.createElement("canvas");
  c.id = n;
  c.setAttribute("role", "img");
  c.setAttribute("aria-label", titles[n]);
  frame.append(caption, c);
  $("windows").append(frame);
  page.canvases[n] = c;
  page.firstChart[n] = true;
  page.views[n] = n === "anim" ? new AnimationView(c)
                : new ChartView(c, n === "load" ? "load" : "energy", n === "ekin" ? "rgb(255,0,0)" : "rgb(255,255,0)");
}

function layOut() {
  const g = page.geometry;
  if (!g) return;
  const box = $("windows"), under = $("under-animation");
  if (under.parentElement !== box) box.append(under);
  const width = document.documentElement.clientWidth;
  const top = box.getBoundingClientRect().top + window.scrollY;
  const height = Math.max(200, window.innerHeight - top);
  const result = arrange(g, width, height, under.offsetHeight, window.innerHeight);
  const dpr = window.devicePixelRatio || 1;
  for (const n of ["ekin", "epot", "load"])
    if (page.canvases[n] && !result.places[n]) {
      page.canvases[n].parentElement.remove();
      delete page.canvases[n];
      delete page.views[n];
    }
  for (const [n, p] of Object.entries(result.places)) {
    if (!page.canvases[n]) makeWindow(n);
    const c = page.canvases[n], frame = c.parentElement;
    const size = n === "anim" ? g.anim : [chartWidth, chartHeight];
    const k = p.s * dpr;
    const cw = Math.round(size[0] * k), ch = Math.round(size[1] * k);
    frame.style.left = Math.round(p.x) + "px";
    frame.style.top = Math.round(p.y) + "px";
    const caption = frame.firstElementChild;
    caption.style.height = caption.style.lineHeight = titleBar * p.s + "px";
    caption.style.fontSize = Math.max(11, 13 * p.s) + "px";
    if (n === "anim") page.pixelScale = k;
    // A canvas given its size again is cleared: only a changed one is, and drawn anew.
    if (c.width === cw && c.height === ch && page.views[n].k === k) continue;
    c.width = cw;
    c.height = ch;
    c.style.width = caption.style.width = cw / dpr + "px";
    c.style.height = ch / dpr + "px";
    if (n === "anim") page.views.anim.invalidate(k, size[0], size[1]);
    else page.views[n].invalidate(k);
  }
  const anim = result.places.anim;
  under.style.left = Math.round(result.stacked ? 6 : anim.x) + "px";
  under.style.top = Math.round(result.underTop) + "px";
  under.style.width = Math.round(result.stacked ? width - 12 : Math.max(anim.w, 300)) + "px";
  box.style.height = Math.ceil(result.height) + "px";
  document.body.classList.toggle("narrow", result.stacked);
  page.layout = result;
  invalidate();
}

function watchLayout() {
  let queued = false;
  const again = () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      layOut();
    });
  };
  window.addEventListener("resize", again);
  const observer = new ResizeObserver(again);
  for (const id of ["bar", "controls", "message", "under-animation"]) observer.observe($(id));
}

// ---- The film: from this browser's store, or recorded by the worker.
function ownFile(path, bytes) {
  const FS = page.engine.FS;
  FS.writeFile(path, new Uint8Array(0));
  const node = FS.lookupPath(path).node;
  node.contents = bytes;
  node.usedBytes = bytes.length;
}

function appendFile(path, bytes) {
  if (!bytes.length) return;
  const FS = page.engine.FS;
  const stream = FS.open(path, "a");
  FS.write(stream, bytes, 0, bytes.length);
  FS.close(stream);
}

function fileBytes(path) {
  const node = page.engine.FS.lookupPath(path).node;
  return node.contents.subarray(0, node.usedBytes);
}

// The in-memory file grows by an eighth whenever it is full, copying the whole film each time:
// tens of megabytes in the middle of a frame. Room for the whole film, estimated from the
// frames so far, is made once instead.
function reserveFilm(node, frames, total) {
  if (!(node.contents instanceof Uint8Array) || frames < 1 || frames >= total) return;
  const estimate = node.usedBytes / frames * total;
  if (node.contents.length >= estimate) return;
  const room = new Uint8Array(Math.ceil(estimate * 1.1));  // and a little more: frames differ in length
  room.set(node.contents.subarray(0, node.usedBytes));
  node.contents = room;
}

// The frame a link asked for, once it is recorded (the film's last, when it has fewer).
function goToStartFrame() {
  if (page.startFrame === null || !page.opened) return;
  if (page.startFrame >= page.framesRecorded && !page.recordingDone) return;
  page.api.seek(Math.min(page.startFrame, page.framesRecorded - 1));
  page.startFrame = null;
}

function openPlayback() {
  const api = page.api;
  page.opened = api.open(page.folder, page.name, 0, 0) === 1;
  if (!page.opened) {
    say("open", api.message());
    return;
  }
  page.reader = new FilmReader(page.engine, api, api.hasLoad() ? 3 : 2);
  if (!page.live) {
    page.geometry = filmGeometry(page.engine, api);
    layOut();
  }
  goToStartFrame();
  invalidate();
}

function onRecorded(data) {
  if (data.error) {
    say("record", data.error);
    page.recordingFailed = true;
    $("progress-box").hidden = true;
    return;
  }
  if (data.film) {
    const path = page.folder + "/film.dat";
    appendFile(path, data.film);
    appendFile(page.folder + "/energie.dat", data.energy);
    reserveFilm(page.engine.FS.lookupPath(path).node, data.frame, data.frames);
  }
  page.framesRecorded = data.frame;
  page.framesTotal = data.frames;
  page.recordedAt.push([performance.now(), data.frame]);
  page.recordingStart ??= [performance.now(), data.frame];
  while (page.recordedAt.length > 2 && page.recordedAt[page.recordedAt.length - 1][0] - page.recordedAt[0][0] > 5000)
    page.recordedAt.shift();
  if (data.done) {
    page.recordingDone = true;
    page.recorder.terminate();  // and its engine's memory with it
    page.recorder = null;
    if (page.identity)
      keepFilm(page.name, page.identity, fileBytes(page.folder + "/film.dat"), fileBytes(page.folder + "/energie.dat"),
               data.frame).then(() => { page.kept = true; }, (e) => log(`The film is not kept in this browser: ${e.message ?? e}`));
  }
  if (page.opened) page.api.moreWritten();
  else if (page.framesRecorded > 0) openPlayback();
  goToStartFrame();
  showRecording();
  invalidate();
}

// The film's inputs as the server has them. One that cannot be fetched is left out, so that the
// engine refuses the film with the desktop's own message for a missing file.
async function fetchInputs(name) {
  const files = {};
  await Promise.all(inputs.map(async (file) => {
    try {
      // Asked of the server each time: a recipe changed there is another film.
      const response = await fetch(`films/${name}/${file}`, { cache: "no-cache" });
      if (response.ok) files[file] = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      log(`films/${name}/${file}: ${e.message}`);
    }
  }));
  return files;
}

// ---- Save and share.
function download(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The windows as they are drawn, title bars included, in the canvases' own pixels.
function windowsPicture() {
  const dpr = window.devicePixelRatio || 1, box = $("windows").getBoundingClientRect();
  let right = 0, bottom = 0;
  const parts = Object.values(page.canvases).map((c) => {
    const r = c.getBoundingClientRect(), t = c.parentElement.firstElementChild.getBoundingClientRect();
    right = Math.max(right, r.right - box.left);
    bottom = Math.max(bottom, r.bottom - box.top);
    return { c, x: Math.round((r.left - box.left) * dpr), y: Math.round((r.top - box.top) * dpr), t, title: c.parentElement.firstElementChild };
  });
  const out = document.createElement("canvas");
  out.width = Math.ceil(right * dpr);
  out.height = Math.ceil(bottom * dpr);
  const ctx = out.getContext("2d");
  ctx.fillStyle = "#202020";
  ctx.fillRect(0, 0, out.width, out.height);
  for (const { c, x, y, t, title } of parts) {
    const ty = Math.round((t.top - box.top) * dpr), th = y - ty;
    ctx.fillStyle = "#3a5f90";
    ctx.fillRect(x, ty, c.width, th);
    ctx.fillStyle = "#fff";
    ctx.font = `bold ${parseFloat(getComputedStyle(title).fontSize) * dpr}px Helvetica, Arial, sans-serif`;
    ctx.textBaseline = "middle";
    ctx.fillText(title.textContent, x + 6 * dpr, ty + th / 2, c.width - 12 * dpr);
    ctx.drawImage(c, x, y);
  }
  page.lastPicture = { width: out.width, height: out.height, parts: parts.map(({ c, x, y }) => [c.id, x, y]) };
  return out;
}

function savePicture() {
  const frame = page.shown ? page.shown.status[0] : 0;
  windowsPicture().toBlob((blob) => download(blob, `${page.name}-frame-${frame}.png`), "image/png");
}

function saveEnergyLog() {
  if (page.live) {
    say("save", "A live run keeps no energy log; the CSV is the recorded film's (untick Run live).");
    return;
  }
  say("save", "");
  if (!page.api.energyCsv(page.folder)) {
    say("save", page.api.message());
    return;
  }
  const bytes = page.engine.FS.readFile(page.folder + "/energie.csv");
  download(new Blob([bytes], { type: "text/csv" }), `${page.name}-energie.csv`);
}

async function copyLink() {
  const field = $("link");
  field.select();
  try {
    await navigator.clipboard.writeText(field.value);
    $("copy-link").textContent = "Copied";
  } catch {
    // Without the clipboard (plain http) the link stays selected for Ctrl+C.
    $("copy-link").textContent = "Selected: press Ctrl+C";
  }
  setTimeout(() => { $("copy-link").textContent = "Copy link"; }, 2000);
}

// ---- Start.
function wire() {
  const groups = makeControls($("controls"), press);
  // Apply sits with the parameters it applies and the message it may bring.
  $("parameter-panel").insertBefore(groups.get("Parameters"), $("panel-message"));
  groups.get("Playback").append($("speed").previousElementSibling, $("speed"));
  showLiveControls(false);
  document.addEventListener("keydown", onKey);
  $("speed").addEventListener("change", () => {
    page.speed = Number($("speed").value);
    page.smooth = false;  // a faster pace may need more of the film recorded ahead
    invalidate();
  });
  $("timeline").addEventListener("input", () => seek(Number($("timeline").value)));
  $("restart-end").addEventListener("click", restart);
  $("stop-frame").addEventListener("click", () => page.liveRun?.worker.postMessage({ type: "stop" }));
  $("live").addEventListener("change", () => setLive($("live").checked));
  $("save-png").addEventListener("click", savePicture);
  $("save-csv").addEventListener("click", saveEnergyLog);
  $("copy-link").addEventListener("click", copyLink);
  document.addEventListener("visibilitychange", () => { if (!document.hidden) invalidate(); });
  watchLayout();
}

async function main() {
  // The film page's own help, at the page of its controls.
  // The web edition's pages, then the launcher's pages of the films, which tell what each film
  // shows and when.
  const filmPages = launcherHelpPages.filter((p) => p.startsWith("film")).map((p) => "../launcher/" + p);
  page.help = attachHelp($("help"), { folder: "help/web/", pages: [...webHelpPages, ...filmPages],
                                      title: "Film page help", start: "film_page.html" });
  const params = new URLSearchParams(window.location.search);
  const name = params.get("film");
  if (!films.includes(name)) {
    say("open", `No film "${name ?? ""}": the films are ${films.join(", ")}.`);
    return;
  }
  const frame = Number(params.get("frame"));
  if (params.has("frame") && Number.isInteger(frame) && frame >= 0) page.startFrame = frame;
  page.name = name;
  page.folder = "/films/" + name;
  document.title = `Film ${name}`;
  $("title").textContent = `Film ${name}`;
  wire();
  const files = await fetchInputs(name);
  page.files = files;
  page.timing.inputs = performance.now();
  if (files["parameter.dat"]) $("parameters").value = new TextDecoder().decode(files["parameter.dat"]);
  const [engine, identity] = await Promise.all([
    FilmEngine({ print: log, printErr: engineSaid }),
    recordingIdentity(files).catch(() => null),
  ]);
  page.engine = engine;
  page.identity = identity;
  page.timing.engine = performance.now();
  page.api = bindFilmEngine(engine);
  const M = engine;
  M.FS.mkdirTree(page.folder);
  for (const [file, bytes] of Object.entries(files)) M.FS.writeFile(page.folder + "/" + file, bytes);
  const kept = identity ? await loadFilm(name, identity).catch((e) => {
    log(`No film kept in this browser: ${e.message ?? e}`);
    return null;
  }) : null;
  page.timing.store = performance.now();
  if (kept) {
    ownFile(page.folder + "/film.dat", kept.film);
    ownFile(page.folder + "/energie.dat", kept.energy);
    page.fromStore = true;
    page.recordingDone = true;
    page.framesRecorded = page.framesTotal = kept.frames;
    showRecording();
    openPlayback();
    return;
  }
  M.FS.writeFile(page.folder + "/film.dat", new Uint8Array(0));
  M.FS.writeFile(page.folder + "/energie.dat", new Uint8Array(0));
  page.recorder = new Worker("film_worker.js");
  page.recorder.onmessage = (event) => onRecorded(event.data);
  page.recorder.onerror = (event) => say("record", `The recording stopped: ${event.message}`);
  page.recorder.postMessage({ type: "record", name, files });
}

main().catch((e) => say("open", `The film cannot be shown: ${e.message ?? e}`));
