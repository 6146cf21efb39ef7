// The film page: film.html?film=NAME. The worker records the film from its recipe; this page
// plays what is recorded so far with a second engine in playback mode, or runs the crystal
// live, and draws the build's windows (film_view.js).
import { drawAnimation, drawEnergyChart, drawLoadChart } from "./film_view.js";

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
  framesRecorded: 0, framesTotal: 0, recordingDone: false, opened: false, ended: false,
  scale: 1, canvases: {}, firstChart: {}, drawn: 0, messages: [],
};
window.filmPage = page;  // for tests and the curious

function say(text) {
  const box = $("message");
  box.textContent = text;
  box.hidden = !text;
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

// The windows at the build's desktop positions, scaled so that a 1280 pixel wide desktop fills
// the page's width; a larger screen (a projector) enlarges them as far as they fit its height,
// a smaller one shrinks them to its width.
function layOut() {
  const M = page.engine, api = page.api;
  const pos = Array.from(doubles(M, api.layout(), 8));
  const minX = Math.min(pos[0], pos[2]), minY = Math.min(pos[1], pos[3]);
  const sizes = { anim: [api.width(), api.height()], ekin: [400, 220], epot: [400, 220], load: [400, 220] };
  const names = ["anim", "ekin", "epot", "load"];
  let extent = 0;
  names.forEach((n, k) => {
    if (n !== "load" || api.hasLoad()) extent = Math.max(extent, pos[2 * k + 1] - minY + sizes[n][1]);
  });
  const byWidth = window.innerWidth / 1280;
  const byHeight = (window.innerHeight - $("windows").getBoundingClientRect().top) / extent;
  page.scale = Math.max(0.5, Math.min(byWidth, Math.max(1, byHeight), 2));
  const titles = { anim: "Animation", ekin: "Mean Kinetic Energy vs. Time", epot: "Mean Potential Energy vs. Time",
                   load: "Load vs. Deformation" };
  const box = $("windows");
  let bottom = 0;
  names.forEach((n, k) => {
    let c = page.canvases[n];
    if (n === "load" && !api.hasLoad()) return;
    if (!c) {
      c = document.createElement("canvas");
      c.id = n;
      c.title = titles[n];
      box.appendChild(c);
      page.canvases[n] = c;
      page.firstChart[n] = true;
    }
    const [w, h] = sizes[n];
    c.width = Math.round(w * page.scale);
    c.height = Math.round(h * page.scale);
    c.style.left = Math.round((pos[2 * k] - minX) * page.scale) + "px";
    c.style.top = Math.round((pos[2 * k + 1] - minY) * page.scale) + "px";
    bottom = Math.max(bottom, (pos[2 * k + 1] - minY + h) * page.scale);
  });
  box.style.height = Math.ceil(bottom) + "px";
}

function draw() {
  const M = page.engine, api = page.api;
  if (!page.opened) return;
  const c = page.canvases;
  const p = api.picture();
  const nt = M.HEAPF64[p >> 3];
  const picture = doubles(M, p, 27 + 5 * nt).slice();
  page.picture = picture;
  page.labels = [api.label(0), api.label(1)];
  page.refusal = api.label(2);
  drawAnimation(c.anim.getContext("2d"), page.scale, api.width(), api.height(), picture, page.labels, page.refusal);
  const chart = (which) => {
    const q = api.chart(which);
    return [doubles(M, q, 2 * api.chartPoints()), api.chartPoints()];
  };
  let [pts, n] = chart(0);
  drawEnergyChart(c.ekin.getContext("2d"), page.scale, pts, n, "rgb(255,0,0)", page.firstChart.ekin);
  [pts, n] = chart(1);
  drawEnergyChart(c.epot.getContext("2d"), page.scale, pts, n, "rgb(255,255,0)", page.firstChart.epot);
  page.firstChart.ekin = page.firstChart.epot = false;
  if (c.load) {
    [pts, n] = chart(2);
    drawLoadChart(c.load.getContext("2d"), page.scale, pts, n, page.firstChart.load);
    page.firstChart.load = false;
  }
  page.drawn += 1;
}

// Whether the playback may read one more frame: the film is there up to where it was recorded.
function frameReady() {
  return page.live || page.recordingDone || page.api.framesRead() < page.framesRecorded;
}

function tick() {
  if (page.opened && !page.ended && !page.api.paused() && frameReady()) {
    const outcome = page.api.step();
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

function onRecorded(data) {
  const M = page.engine;
  if (data.error) {
    say(data.error);
    page.recordingFailed = true;
    $("progress-box").hidden = true;
    return;
  }
  if (data.film && data.film.length) {
    const stream = M.FS.open(page.folder + "/film.dat", "a");
    M.FS.write(stream, data.film, 0, data.film.length);
    M.FS.close(stream);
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
