// Films recorded in this browser, kept in its IndexedDB (which, unlike the Cache Storage, also
// works on a class network served over plain http): a later visit plays the film at once. Each is
// kept under the identity of its inputs and of the engine that recorded it, so a changed recipe,
// crystal or engine records anew; the older recording of the same film is then given up.

const database = "md2d-films", table = "films";

// A 64-bit FNV-1a digest of byte arrays, as 16 hex digits: an identity, not a secret, and
// available where crypto.subtle is not (pages served over plain http).
export function digest(parts) {
  let h1 = 0x811c9dc5 | 0, h2 = 0xcbf29ce4 | 0;
  for (const bytes of parts) {
    for (let i = 0; i < bytes.length; ++i) {
      h1 = Math.imul(h1 ^ bytes[i], 0x01000193);
      h2 = Math.imul(h2 ^ bytes[i], 0x01000193) ^ (h1 >>> 15);
    }
    // Each part ends with its length, so that moving bytes between parts changes the digest.
    h1 = Math.imul(h1 ^ bytes.length, 0x01000193);
  }
  const hex = (v) => (v >>> 0).toString(16).padStart(8, "0");
  return hex(h1) + hex(h2);
}

// The identity of a film's recording: its input files and the engine's files.
export async function recordingIdentity(files) {
  const parts = [];
  for (const url of ["film_engine.js", "film_engine.wasm"]) {
    try {
      const response = await fetch(url, { cache: "no-cache" });
      if (response.ok) parts.push(new TextEncoder().encode(url), new Uint8Array(await response.arrayBuffer()));
    } catch (e) {
      // An engine in one file has no .wasm beside it; its script holds it.
    }
  }
  for (const name of Object.keys(files).sort()) parts.push(new TextEncoder().encode(name), files[name]);
  return digest(parts);
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    if (!self.indexedDB) {
      reject(new Error("this browser keeps no data for pages"));
      return;
    }
    const request = indexedDB.open(database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(table);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function done(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The marks of a film's frames (the frame index) are kept beside it, under this key.
const marksKey = (name) => name + "#marks";

// The film `name` recorded with `identity`: { film, energy } as Uint8Arrays, `frames`, and the
// marks of its frames as a Float64Array (null where none are kept), or null.
export async function loadFilm(name, identity) {
  const db = await openDatabase();
  try {
    const store = db.transaction(table).objectStore(table);
    const [kept, index] = await Promise.all([done(store.get(name)), done(store.get(marksKey(name)))]);
    if (!kept || kept.identity !== identity) return null;
    const [film, energy] = await Promise.all([kept.film.arrayBuffer(), kept.energy.arrayBuffer()]);
    const marks = index && index.identity === identity && index.marks instanceof Float64Array ? index.marks : null;
    return { film: new Uint8Array(film), energy: new Uint8Array(energy), frames: kept.frames, marks };
  } finally {
    db.close();
  }
}

function committed(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onabort = transaction.onerror = () => reject(transaction.error);
  });
}

// Keeps the marks of the frames of film `name` recorded with `identity`.
export async function keepMarks(name, identity, marks) {
  const db = await openDatabase();
  try {
    const transaction = db.transaction(table, "readwrite");
    transaction.objectStore(table).put({ identity, marks }, marksKey(name));
    await committed(transaction);
  } finally {
    db.close();
  }
}

// Keeps the whole recording of film `name` in place of any earlier one.
export async function keepFilm(name, identity, film, energy, frames) {
  const db = await openDatabase();
  try {
    // Kept only once the transaction is committed: a put that succeeded can still be lost when
    // the page is left before then.
    const transaction = db.transaction(table, "readwrite");
    transaction.objectStore(table).put({ identity, frames, film: new Blob([film]), energy: new Blob([energy]) }, name);
    await committed(transaction);
  } finally {
    db.close();
  }
}
