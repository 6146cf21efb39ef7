// The film page: film.html?film=NAME. The worker records the film from its recipe; this page
// plays what is recorded so far with a second engine in playback mode, or runs the crystal
// live, and draws the build's windows (film_view.js).
import { AnimationView, ChartView, chartWidth, chartHeight } from "./film_view.js";
import { attachHelp } from "./help.js";
import { launcherHelpPages } from "./help_pages.js";

const films = ["quenby", "tovik", "marlo", "sadrel", "pembly"];
const inputs = ["parameter.dat", "nullage.dat", "lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat",
                "lager.dat", "script.txt", "recipe"];
// Keys with a button for touch screens; the controls of a live run show only in one.
const buttons = [["w", "Play / pause"], ["n", "Next frame"], ["V", "Charts: scale up"], ["v", "Charts: scale down"],
                 ["+", "Load: scale up"], ["-", "Load: scale down"], ["h", "Heat", true], ["k", "Cool", true],
                 ["a", "Adiabatic", true], ["c", "Thermostat on", true], ["C", "Thermostat off", true],
                 ["q", "Quit"]];

const $ = (id) => document.getElementById(id);
const page = {
  name: "", folder: "", live: false, engine: null, api: null,
  framesRecorded: 0, framesTotal: 0, recordingDone: false, opened: false, ended: false, waited: 0,
  scale: 1, pixelScale: 1, canvases: {}, views: {}, firstChart: {}, drawn: 0, messages: [],
  // The time of the last frames' phases in milliseconds, for the benchmark: the engine's
  // step, the picture and charts read from it, and their drawing.
  work: { step: [], read: [], draw: [] },
};
window.filmPage = page;  // for tests and the curious

function say(text) {
  const box = $("message");
  const shown = !box.hidden;
  box.textContent = text;
  box.hidden = !text;
  // The message sits above the windows: they fit again into the height left.
  if (shown !== !box.hidden && page.opened) layOut();
}

function log(text) {
  const c = $("console");
  c.textContent += text + "\n";
  c.scrollTop = c.scrollHeight;
  page.messages.push(text);
}

function bind(M) {
  const f = (name, ret, args) => M.cwrap(name, ret, args);
  return {
    open: f("film_open", "number", ["string", "string", "number", "number"]),
    message: f("film_message", "string", []),
    step: f("film_step", "number", []),
    key: f("film_key", "number", ["number"]),
    width: f("film_window_width", "number", []),
    height: f("film_window_height", "number", []),
    picture: f("film_picture", "number", []),
    label: f("film_label", "string", ["number"]),
    chart: f("film_chart", "number", ["number"]),
    chartPoints: f("film_chart_points", "number", []),
    layout: f("film_window_layout", "number", []),
    hasLoad: f("film_has_load_chart", "number", []),
    framesRead: f("film_frames_read", "number", []),
    paused: f("film_paused", "number", []),
    moreWritten: f("film_more_written", null, []),
    close: f("film_close", null, []),
  };
}

function doubles(M, pointer, count) {
  return M.HEAPF64.subarray(pointer >> 3, (pointer >> 3) + count);
}

// A view on numbers the engine keeps at one place while the run lasts, made again only when
// the memory grew (and its old views went empty) or the place or count changed.
function cachedDoubles(cache, M, pointer, count) {
  if (cache.view && cache.buffer === M.HEAPF64.buffer && cache.pointer === pointer && cache.count === count)
    return cache.view;
  Object.assign(cache, { buffer: M.HEAPF64.buffer, pointer, count, view: doubles(M, pointer, count) });
  return cache.view;
}

function keepTime(list, ms) {
  if (list.length >= 600) list.shift();
  list.push(ms);
}

const windowNames = ["anim", "ekin", "epot", "load"];
const titles = { anim: "Animation", ekin: "Mean Kinetic Energy vs. Time", epot: "Mean Potential Energy vs. Time",
                 load: "Load vs. Deformation" };
const titleBar = 22;  // desktop pixels of a window's title bar
const gap = 8;        // at least this much between the Animation window and the charts

// The windows as the build places them on the desktop, in desktop pixels from the top left one:
// each a title bar over its client area. A chart that the Animation window would cover moves
// right of it (the box of pembly reaches the charts' column).
function desktopPlaces() {
  const M = page.engine, api = page.api;
  const pos = Array.from(doubles(M, api.layout(), 8));
  const sizes = { anim: [api.width(), api.height()], ekin: [chartWidth, chartHeight],
                  epot: [chartWidth, chartHeight], load: [chartWidth, chartHeight] };
  const places = {};
  windowNames.forEach((n, k) => {
    if (n === "load" && !api.hasLoad()) return;
    places[n] = { x: pos[2 * k], y: pos[2 * k + 1], w: sizes[n][0], h: sizes[n][1] };
  });
  const animRight = places.anim.x + places.anim.w + gap;
  for (const n of ["ekin", "epot", "load"])
    if (places[n] && places[n].x < animRight && places[n].y < places.anim.y + titleBar + places.anim.h)
      places[n].x = animRight;
  const minX = Math.min(...Object.values(places).map((p) => p.x));
  const minY = Math.min(...Object.values(places).map((p) => p.y));
  let right = 0, bottom = 0;
  for (const p of Object.values(places)) {
    p.x -= minX;
    p.y -= minY;
    right = Math.max(right, p.x + p.w);
    bottom = Math.max(bottom, p.y + titleBar + p.h);
  }
  return { places, right, bottom };
}

// The windows scaled as one desktop to fill the browser's window, in width and in height, as
// the launcher's and dravik's pages do: a laptop shows them all without scrolling, a projector
// enlarges them. Each canvas has as many pixels as it covers on the screen, so that nothing is
// enlarged blurred; the drawing scales instead.
function layOut() {
  const { places, right, bottom } = desktopPlaces();
  const box = $("windows");
  const margin = 6;
  const top = box.getBoundingClientRect().top + window.scrollY;
  const byWidth = (document.documentElement.clientWidth - 2 * margin) / right;
  const byHeight = (window.innerHeight - top - 2 * margin) / bottom;
  page.scale = Math.max(0.3, Math.min(byWidth, byHeight));
  const dpr = window.devicePixelRatio || 1;
  page.pixelScale = page.scale * dpr;
  const s = page.scale;
  const left = Math.max(margin, (document.documentElement.clientWidth - right * s) / 2);
  for (const [n, p] of Object.entries(places)) {
    let c = page.canvases[n];
    if (!c) {
      const frame = document.createElement("figure");
      frame.className = "window";
      frame.id = n + "-window";
      const caption = document.createElement("figcaption");
      caption.className = "titlebar";
      caption.textContent = titles[n];
      c = document.createElement("canvas");
      c.id = n;
      c.setAttribute("aria-label", titles[n]);
      frame.append(caption, c);
      box.appendChild(frame);
      page.canvases[n] = c;
      page.firstChart[n] = true;
      page.views[n] = n === "anim" ? new AnimationView(c)
                    : new ChartView(c, n === "load" ? "load" : "energy", n === "ekin" ? "rgb(255,0,0)" : "rgb(255,255,0)");
    }
    const frame = c.parentElement;
    c.width = Math.round(p.w * page.pixelScale);
    c.height = Math.round(p.h * page.pixelScale);
    c.style.width = c.width / dpr + "px";
    c.style.height = c.height / dpr + "px";
    frame.style.left = Math.round(left + p.x * s) + "px";
    frame.style.top = Math.round(margin + p.y * s) + "px";
    const caption = frame.firstElementChild;
    caption.style.width = c.style.width;
    caption.style.height = caption.style.lineHeight = titleBar * s + "px";
    caption.style.fontSize = Math.max(10, 13 * s) + "px";  // readable on a small screen too
    if (n === "anim") page.views[n].invalidate(page.pixelScale, p.w, p.h);
    else page.views[n].invalidate(page.pixelScale);
  }
  box.style.height = Math.ceil(2 * margin + bottom * s) + "px";
}

const chartNames = ["ekin", "epot", "load"];
const pictureView = {}, chartViews = [{}, {}, {}];
const chartPoints = [null, null, null], chartCounts = [0, 0, 0];

function draw() {
  const M = page.engine, api = page.api;
  if (!page.opened) return;
  const started = performance.now();
  const p = api.picture();
  page.picture = cachedDoubles(pictureView, M, p, 27 + 5 * M.HEAPF64[p >> 3]);
  page.labels = [api.label(0), api.label(1)];
  page.refusal = api.label(2);
  for (let which = 0; which < (page.canvases.load ? 3 : 2); ++which) {
    const q = api.chart(which), n = api.chartPoints();
    chartPoints[which] = cachedDoubles(chartViews[which], M, q, 2 * n);
    chartCounts[which] = n;
  }
  const read = performance.now();
  const v = page.views;
  v.anim.draw(page.picture, page.labels, page.refusal);
  for (let which = 0; which < 3; ++which) {
    const n = chartNames[which];
    if (!v[n]) continue;
    v[n].draw(chartPoints[which], chartCounts[which], page.firstChart[n]);
    page.firstChart[n] = false;
  }
  keepTime(page.work.read, read - started);
  keepTime(page.work.draw, performance.now() - read);
  page.drawn += 1;
}

// Whether the playback may read one more frame: the film is there up to where it was recorded.
function frameReady() {
  return page.live || page.recordingDone || page.api.framesRead() < page.framesRecorded;
}

function tick() {
  // Playing, but the recording has not reached the next frame yet: the film waits for it.
  if (page.opened && !page.ended && !page.live && !page.api.paused() && !frameReady()) page.waited += 1;
  if (page.opened && !page.ended && !page.api.paused() && frameReady()) {
    const started = performance.now();
    const outcome = page.api.step();
    keepTime(page.work.step, performance.now() - started);
    if (outcome === 1) {
      page.ended = true;
      log("The run has ended (step or strain limit).");
    }
  }
  draw();
  requestAnimationFrame(tick);
}

function press(key) {
  // Every key goes to the engine in either mode, as on the desktop; the controls only act in a
  // live run, where their buttons show.
  if (!page.opened || page.ended) return;
  if (key === "n" && !page.live && !frameReady()) return;
  if (key === "r") page.engine.FS.writeFile(page.folder + "/parameter.dat", $("parameters").value);
  if (page.api.key(key.charCodeAt(0)) === 1) {
    // 'q' ends the build: back to the films.
    page.ended = true;
    page.api.close();
    window.location.href = "index.html";
  }
}

// Plays the film recorded so far, or starts the crystal live.
function openRun() {
  const api = page.api;
  page.ended = false;
  const mode = page.live ? 1 : 0;
  if (!page.live && page.framesRecorded < 1) {
    page.opened = false;
    return;
  }
  const seed = (Date.now() / 1000) >>> 0;
  page.opened = api.open(page.folder, page.name, mode, seed) === 1;
  if (!page.opened) {
    say(api.message());
    return;
  }
  layOut();
  for (const b of document.querySelectorAll("#keys .live-only")) b.hidden = !page.live;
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

function onRecorded(data) {
  const M = page.engine;
  if (data.error) {
    say(data.error);
    page.recordingFailed = true;
    $("progress-box").hidden = true;
    return;
  }
  if (data.film && data.film.length) {
    const path = page.folder + "/film.dat";
    const stream = M.FS.open(path, "a");
    M.FS.write(stream, data.film, 0, data.film.length);
    M.FS.close(stream);
    reserveFilm(M.FS.lookupPath(path).node, data.frame, data.frames);
  }
  page.framesRecorded = data.frame;
  page.framesTotal = data.frames;
  if (data.done) page.recordingDone = true;
  if (page.opened && !page.live) page.api.moreWritten();
  if (!page.opened && !page.live) openRun();
  $("progress").max = Math.max(1, data.frames);
  $("progress").value = data.frame;
  $("progress-text").textContent = page.recordingDone ? `${data.frame} frames recorded`
                                                      : `recording: ${data.frame} of ${data.frames} frames`;
}

// The film's inputs as the server has them. One that cannot be fetched is left out, so that the
// engine refuses the film with the desktop's own message for a missing file.
async function fetchInputs(name) {
  const files = {};
  for (const file of inputs) {
    try {
      const response = await fetch(`films/${name}/${file}`);
      if (response.ok) files[file] = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      log(`films/${name}/${file}: ${e.message}`);
    }
  }
  return files;
}

function makeButtons() {
  const box = $("keys");
  for (const [key, title, liveOnly] of buttons) {
    const b = document.createElement("button");
    b.textContent = key;
    b.title = title;
    b.dataset.key = key;
    if (liveOnly) {
      b.className = "live-only";
      b.hidden = true;
    }
    b.addEventListener("click", () => press(key));
    box.appendChild(b);
  }
}

async function main() {
  // The films' help at the page of their keys: what this page's buttons and keys do.
  page.help = attachHelp($("help"), { folder: "help/launcher/", pages: launcherHelpPages, title: "Play Animation Help",
                                      start: "keys.html" });
  const name = new URLSearchParams(window.location.search).get("film");
  if (!films.includes(name)) {
    say(`No film "${name ?? ""}": the films are ${films.join(", ")}.`);
    return;
  }
  page.name = name;
  page.folder = "/films/" + name;
  document.title = `Film ${name}`;
  $("title").textContent = `Film ${name}`;
  makeButtons();
  const files = await fetchInputs(name);
  if (files["parameter.dat"]) $("parameters").value = new TextDecoder().decode(files["parameter.dat"]);
  page.engine = await FilmEngine({
    print: (text) => log(text),
    printErr: (text) => { log(text); say(text); },
  });
  page.api = bind(page.engine);
  const M = page.engine;
  M.FS.mkdirTree(page.folder);
  for (const [file, bytes] of Object.entries(files)) M.FS.writeFile(page.folder + "/" + file, bytes);
  M.FS.writeFile(page.folder + "/film.dat", new Uint8Array(0));
  page.worker = new Worker("film_worker.js");
  page.worker.onmessage = (event) => onRecorded(event.data);
  page.worker.onerror = (event) => say(`the recording stopped: ${event.message}`);
  page.worker.postMessage({ name, files });
  document.addEventListener("keydown", (event) => {
    if (event.target === $("parameters") || event.ctrlKey || event.altKey || event.metaKey) return;
    if (page.help && page.help.dialog.open) return;  // the keys are the help's while it shows
    if (event.key.length === 1) {
      press(event.key);
      event.preventDefault();
    }
  });
  $("reread").addEventListener("click", () => press("r"));
  $("live").addEventListener("change", () => {
    page.live = $("live").checked;
    say("");
    openRun();
  });
  window.addEventListener("resize", () => { if (page.opened) layOut(); });
  requestAnimationFrame(tick);
}

main().catch((e) => say(`The film cannot be shown: ${e.message ?? e}`));
