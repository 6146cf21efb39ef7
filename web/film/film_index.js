// The film's frame index: the marks of its frames, with which a seek or a link shows any frame
// at once instead of reading the film up to it on the page's thread. Built once for a whole
// film off the page (film_worker.js), kept beside the film in this browser and given back to
// the playback on later visits.
import { page } from "./film_state.js";
import { log } from "./film_messages.js";
import { fileBytes } from "./film_files.js";
import { keepMarks } from "./film_store.js";

function take(marks) {
  if (giveFilmMarks(page.engine, page.api, marks)) {
    page.indexed = true;
    return true;
  }
  log(_("The frame index kept in this browser is not this film's; it is built again."));
  return false;
}

// Gives the playback the marks kept with the film; false where there are none that fit it.
export function useKeptMarks(marks) {
  return Boolean(marks && page.opened && take(marks));
}

// Builds the index of the whole recorded film, once, and keeps it with the film.
export function indexFilm() {
  if (!page.opened || !page.recordingDone || page.indexed || page.indexer) return;
  const keep = (marks) => {
    if (!take(marks) || !page.identity) return;
    keepMarks(page.name, page.identity, marks).then(() => { page.indexKept = true; },
      (e) => log(_fill(_("The frame index is not kept in this browser: %1"), e.message ?? e)));
  };
  // A playback that has read the whole film has its index already.
  if (page.api.markCount() >= page.framesTotal) {
    keep(filmMarks(page.engine, page.api));
    return;
  }
  const worker = new Worker("film_worker.js");
  page.indexer = worker;
  worker.onmessage = ({ data }) => {
    worker.terminate();
    page.indexer = null;
    if (data.error) log(_fill(_("No frame index: %1"), data.error));
    else keep(data.marks);
  };
  worker.onerror = (event) => {
    page.indexer = null;
    log(_fill(_("No frame index: %1"), event.message));
  };
  worker.postMessage({ type: "index", name: page.name, files: page.files,
                       film: fileBytes(page.folder + "/film.dat").slice(),
                       energy: fileBytes(page.folder + "/energie.dat").slice() });
}
