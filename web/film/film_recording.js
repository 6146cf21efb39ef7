// The film recorded from its recipe by the worker while the page plays what is recorded so far:
// its pieces into the film folder, its progress and rate, and the whole film kept in this
// browser at the end.
import { page, $, framesPerSecond } from "./film_state.js";
import { say, log } from "./film_messages.js";
import { appendFile, fileBytes, reserveFilm } from "./film_files.js";
import { keepFilm } from "./film_store.js";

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
export function framesNeeded() {
  const rate = recordingRate(), pace = framesPerSecond * page.speed;
  const here = page.api.framesRead();
  if (rate <= 0) return page.framesTotal;
  // A recording faster than the playback stays ahead once it has a second of playing ahead.
  if (rate >= pace) return Math.min(page.framesTotal, here + 1 + pace);
  return Math.min(page.framesTotal, page.framesTotal - rate * (page.framesTotal - here) / pace + 2 * rate);
}

function seconds(s) {
  s = Math.max(1, Math.round(s));
  return s < 60 ? _fill(_("%1 s"), s) : _fill(_("%1 min %2 s"), Math.floor(s / 60), s % 60);
}

export function showRecording() {
  const bar = $("progress");
  bar.max = Math.max(1, page.framesTotal);
  bar.value = page.framesRecorded;
  const rate = recordingRate();
  let text;
  if (page.recordingDone) {
    text = page.fromStore ? _fill(_("%1 frames, kept in this browser"), page.framesTotal)
                          : _fill(_("%1 frames recorded and kept for the next visit"), page.framesRecorded);
  } else {
    const left = rate > 0 ? _fill(_(", about %1 left"), seconds((page.framesTotal - page.framesRecorded) / rate)) : "";
    text = _fill(_("Recording: %1 of %2 frames"), page.framesRecorded, page.framesTotal) + left;
    if (page.holding)
      text += rate > 0 ? _fill(_(" — recording ahead: plays smoothly in about %1"),
                               seconds((framesNeeded() - page.framesRecorded) / rate))
                       : _(" — recording ahead");
  }
  $("progress-text").textContent = text;
  $("progress-box").hidden = false;
}

function onRecorded(data, whenRecorded) {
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
    reserveFilm(path, data.frame, data.frames);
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
               data.frame).then(() => { page.kept = true; }, (e) => log(_fill(_("The film is not kept in this browser: %1"), e.message ?? e)));
  }
  // The bar's progress first: the windows are placed below the bar as it will stay.
  showRecording();
  whenRecorded();
}

// Whether the page is shown in a frame of another site's page, where the browser gives it a
// store of its own, apart from the suite's own address.
function embeddedElsewhere() {
  if (window.top === window.self) return false;
  try {
    return window.top.location.origin !== window.location.origin;
  } catch {
    return true;  // another site's page cannot be looked into
  }
}

// Records the film `name` from its input `files` into the (empty) records of the page's film
// folder; `whenRecorded()` is called after each piece.
export function startRecording(name, files, whenRecorded) {
  const FS = page.engine.FS;
  FS.writeFile(page.folder + "/film.dat", new Uint8Array(0));
  FS.writeFile(page.folder + "/energie.dat", new Uint8Array(0));
  page.recorder = new Worker("film_worker.js");
  page.recorder.onmessage = (event) => onRecorded(event.data, whenRecorded);
  page.recorder.onerror = (event) => say("record", _fill(_("The recording stopped: %1"), event.message));
  page.recorder.postMessage({ type: "record", name, files });
  if (embeddedElsewhere()) {
    const own = $("own-address");
    own.href = window.location.href;
    own.textContent = new URL("film.html", window.location.href).host;
    $("embedded-note").hidden = false;
  }
}
