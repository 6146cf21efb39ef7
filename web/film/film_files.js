// The film folder in the page engine's in-memory file system: the inputs as the server has
// them, and the records written, grown and read there without copies where possible.
import { page } from "./film_state.js";
import { log } from "./film_messages.js";

const inputs = ["parameter.dat", "nullage.dat", "lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat",
                "lager.dat", "script.txt", "recipe"];

// Makes `bytes` the file's contents without copying them.
export function ownFile(path, bytes) {
  const FS = page.engine.FS;
  FS.writeFile(path, new Uint8Array(0));
  const node = FS.lookupPath(path).node;
  node.contents = bytes;
  node.usedBytes = bytes.length;
}

export function appendFile(path, bytes) {
  if (!bytes.length) return;
  const FS = page.engine.FS;
  const stream = FS.open(path, "a");
  FS.write(stream, bytes, 0, bytes.length);
  FS.close(stream);
}

export function fileBytes(path) {
  const node = page.engine.FS.lookupPath(path).node;
  return node.contents.subarray(0, node.usedBytes);
}

// The in-memory file grows by an eighth whenever it is full, copying the whole film each time:
// tens of megabytes in the middle of a frame. Room for the whole film, estimated from the
// frames so far, is made once instead.
export function reserveFilm(path, frames, total) {
  const node = page.engine.FS.lookupPath(path).node;
  if (!(node.contents instanceof Uint8Array) || frames < 1 || frames >= total) return;
  const estimate = node.usedBytes / frames * total;
  if (node.contents.length >= estimate) return;
  const room = new Uint8Array(Math.ceil(estimate * 1.1));  // and a little more: frames differ in length
  room.set(node.contents.subarray(0, node.usedBytes));
  node.contents = room;
}

// The film's inputs as the server has them. One that cannot be fetched is left out, so that the
// engine refuses the film with the desktop's own message for a missing file.
export async function fetchInputs(name) {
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
