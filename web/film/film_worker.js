// The film page's engine off the page's thread, one run per worker:
// - "record": records the film from its recipe as filmrec does and hands "film.dat" and
//   "energie.dat" to the page in pieces of whole frames, keeping no copy of its own;
// - "index": reads a whole recorded film as its playback does and gives the page the marks of
//   its frames, with which a later visit seeks at once;
// - "live": runs the crystal live and sends the page what to draw, never computing longer than
//   one animation frame's time between two looks at the page's keys, so that pause and Stop act
//   in the middle of a frame of many steps; and, as the desktop draws each frame once, at most
//   one frame per frame the page draws: a whole frame waits until the page has the one before.
// The engine is chosen here, at the worker's start: where the page is cross-origin isolated
// (served with the isolation headers, by the server or the service worker) the engine with
// threads, whose workers share its memory, else the engine without; both record the same films.
const threadedEngine = self.crossOriginIsolated === true;
const engineScript = threadedEngine ? "film_engine_threads.js" : "film_engine.js";
importScripts(engineScript, "film_engine_api.js");
// The threaded engine's workers, ready before the run starts: one less than the cores, at most
// as many as the pair work's 24 chunks can use (the engine counts the cores alike), and at least
// one, without which a module with threads never starts (emscripten 3.1).
const engineWorkers = threadedEngine ? Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 24) - 1) : 0;

const sliceMs = 100;  // how long the recorder runs between two pieces
const liveBudgetMs = 12;  // the live run's time between two looks at the page's messages

function takeBytes(FS, path, size) {
  const bytes = new Uint8Array(size);
  const stream = FS.open(path, "r");
  FS.read(stream, bytes, 0, size, 0);
  FS.close(stream);
  return bytes;
}

async function engineFor(name, files, messages) {
  // Its workers load the engine's script by this name (this worker's own would be taken).
  const M = await FilmEngine({ ...messages, workers: engineWorkers, mainScriptUrlOrBlob: engineScript });
  const folder = "/films/" + name;
  M.FS.mkdirTree(folder);
  for (const [file, bytes] of Object.entries(files)) M.FS.writeFile(folder + "/" + file, bytes);
  return { M, api: bindFilmEngine(M), folder };
}

async function record({ name, files }) {
  const errors = [];
  const { M, api, folder } = await engineFor(name, files, { print: () => {}, printErr: (text) => errors.push(text) });
  if (!api.open(folder, name, 2, 0)) {
    postMessage({ error: api.message() });
    return;
  }
  const frames = api.recording(0);
  let outcome = 0;
  while (outcome === 0) {
    const start = performance.now();
    while (outcome === 0 && performance.now() - start < sliceMs) outcome = api.step();
    // Both records end with the same whole frame after every frame: hand them over there.
    const film = takeBytes(M.FS, folder + "/film.dat", api.recording(2));
    const energy = takeBytes(M.FS, folder + "/energie.dat", api.recording(3));
    api.handedOver();
    postMessage({ film, energy, frame: api.recording(1), frames }, [film.buffer, energy.buffer]);
  }
  if (outcome === 2) {
    postMessage({ error: errors.join("\n") || "the recording stopped" });
    return;
  }
  postMessage({ done: true, frame: api.recording(1), frames });
}

async function index({ name, files, film, energy }) {
  const errors = [];
  const { M, api, folder } = await engineFor(name, { ...files, "film.dat": film, "energie.dat": energy },
                                             { print: () => {}, printErr: (text) => errors.push(text) });
  if (!api.open(folder, name, 0, 0)) {
    postMessage({ error: api.message() });
    return;
  }
  api.key("w".charCodeAt(0));
  for (let before = -1; !api.paused() && api.framesRead() !== before;) {
    before = api.framesRead();
    api.step();
  }
  const marks = filmMarks(M, api);
  postMessage({ marks }, [marks.buffer]);
}

// ---- The live run.
const live = { api: null, reader: null, keys: [], ready: true, changed: true, running: false, ended: false,
               finished: 0, sentFinished: 0, shown: true };
let keyMessages = null;  // what the engine says while a key acts
const wake = new MessageChannel();
wake.port1.onmessage = () => runLive();

function schedule() {
  if (live.running || live.ended) return;
  live.running = true;
  wake.port2.postMessage(0);
}

// The latest state to the page, once it has drawn the one before.
function send() {
  if (!live.reader || !live.ready || !live.changed) return;
  const snapshot = live.reader.read(true);
  live.ready = false;
  live.sentFinished = live.finished;
  live.changed = false;
  const buffers = [snapshot.picture.buffer, snapshot.status.buffer, ...snapshot.points.map((p) => p.buffer)];
  postMessage({ type: "frame", snapshot }, buffers);
}

// A key as the windows take it. While a frame is in progress only the pause switch and the
// charts' scales act (the frame's steps read neither); the others wait for the frame's end, as
// the desktop's keys act between frames.
const keysInFrame = "wVv+-";
function press(key, parameters) {
  const api = live.api;
  if (parameters !== undefined) live.M.FS.writeFile(live.folder + "/parameter.dat", parameters);
  keyMessages = [];
  api.key(key.charCodeAt(0));
  postMessage({ type: "key-done", key, messages: keyMessages });
  keyMessages = null;
  live.changed = true;
}

function pendingKeys() {
  while (live.keys.length && live.api.stepsDone() === 0) {
    const { key, parameters } = live.keys.shift();
    press(key, parameters);
  }
}

function runLive() {
  live.running = false;
  const api = live.api;
  pendingKeys();
  if (!live.shown) return;  // a whole frame waits for the page: its "ack" goes on
  const outcome = api.advance(liveBudgetMs);
  if (outcome !== 0) live.changed = true;
  if (outcome === 2) {
    live.finished += 1;
    pendingKeys();
  }
  if (outcome === 3) {
    live.ended = true;
    postMessage({ type: "ended" });
  }
  send();
  // The next frame runs while the page draws this one, but not beyond: one whole frame waits
  // at most until the page has drawn the one before.
  live.shown = live.sentFinished === live.finished;
  if (outcome === 1 || (outcome === 2 && live.shown)) schedule();
}

async function startLive({ name, files, seed }) {
  const say = (type) => (text) => {
    if (keyMessages && type === "printErr") keyMessages.push(text);
    postMessage({ type, text });
  };
  const { M, api, folder } = await engineFor(name, files, { print: say("print"), printErr: say("printErr") });
  Object.assign(live, { M, api, folder });
  if (!api.open(folder, name, 1, seed)) {
    postMessage({ type: "refused", text: api.message() });
    return;
  }
  const geometry = filmGeometry(M, api);
  live.reader = new FilmReader(M, api, geometry.hasLoad ? 3 : 2);
  postMessage({ type: "opened", geometry });
  pendingKeys();
  send();
  schedule();
}

onmessage = (event) => {
  const m = event.data;
  switch (m.type) {
  case "record": record(m); break;
  case "index": index(m); break;
  case "live": startLive(m); break;
  case "ack":
    live.ready = true;
    send();
    // The waiting whole frame is the page's now: the next may run.
    if (!live.shown && live.sentFinished === live.finished) {
      live.shown = true;
      schedule();
    }
    break;
  case "key":
    if (live.ended) return;
    // Keys pressed before the run has started act once it has.
    if (!live.reader) live.keys.push(m);
    else if (keysInFrame.includes(m.key) || live.api.stepsDone() === 0) press(m.key, m.parameters);
    else live.keys.push(m);
    if (!live.reader) return;
    send();
    schedule();
    break;
  case "stop":
    if (!live.reader) return;
    live.api.stopFrame();
    live.keys = [];
    live.changed = true;
    send();
    break;
  }
};
