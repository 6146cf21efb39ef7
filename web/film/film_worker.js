// Records a film from its recipe with the engine, as filmrec does ("film.dat" and "energie.dat"
// in the worker's memory), and streams "film.dat" to the page in pieces of whole frames.
importScripts("film_engine.js");

const sliceMs = 100;  // how long the recorder runs between two pieces

function newBytes(FS, path, from, to) {
  const bytes = new Uint8Array(to - from);
  const stream = FS.open(path, "r");
  FS.read(stream, bytes, 0, bytes.length, from);
  FS.close(stream);
  return bytes;
}

onmessage = async (event) => {
  const { name, files } = event.data;
  const errors = [];
  const M = await FilmEngine({ print: () => {}, printErr: (text) => errors.push(text) });
  const folder = "/films/" + name;
  M.FS.mkdirTree(folder);
  for (const [file, bytes] of Object.entries(files)) M.FS.writeFile(folder + "/" + file, bytes);
  const open = M.cwrap("film_open", "number", ["string", "string", "number", "number"]);
  const step = M.cwrap("film_step", "number", []);
  const recording = M.cwrap("film_recording", "number", ["number"]);
  const message = M.cwrap("film_message", "string", []);
  if (!open(folder, name, 2, 0)) {
    postMessage({ error: message() });
    return;
  }
  const frames = recording(0);
  let sent = 0;
  let outcome = 0;
  while (outcome === 0) {
    const start = performance.now();
    while (outcome === 0 && performance.now() - start < sliceMs) outcome = step();
    // Both records end with the same whole frame after every frame: cut there.
    const size = recording(2);
    const piece = newBytes(M.FS, folder + "/film.dat", sent, size);
    sent = size;
    postMessage({ film: piece, frame: recording(1), frames }, [piece.buffer]);
  }
  if (outcome === 2) {
    postMessage({ error: errors.join("\n") || "the recording stopped" });
    return;
  }
  postMessage({ done: true, frame: recording(1), frames });
};
