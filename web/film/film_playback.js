// The playback of the film in the page's engine: film frames at the chosen pace, as far as the
// recording has come; seeks, Restart and the frame a link asks for.
import { page, framesPerSecond, keepTime } from "./film_state.js";
import { say } from "./film_messages.js";
import { invalidate, onAnimationFrame } from "./film_draw.js";
import { layOut } from "./film_windows.js";
import { framesNeeded, showRecording } from "./film_recording.js";
import { useKeptMarks, indexFilm } from "./film_index.js";

const mostFramesPerDraw = 8;  // a late animation frame catches up by at most this many film frames

export function frameReady() {
  return page.recordingDone || page.api.framesRead() < page.framesRecorded;
}

// One played frame, as the animation loop plays it (the tests play through it too).
function playFrame() {
  const started = performance.now();
  page.api.step();
  keepTime(page.work.step, performance.now() - started);
}
page.playFrame = playFrame;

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

onAnimationFrame((now) => {
  if (page.live || !page.opened) {
    page.lastTime = 0;
    return false;
  }
  if (page.pendingSeek !== undefined) {
    seekNow(page.pendingSeek);
    page.pendingSeek = undefined;
    page.dirty = true;
  }
  const again = playOn(now);
  if (!again) page.lastTime = 0;
  return again;
});

// Shows film frame `frame` as playing there shows it. Played to its last frame, a whole film
// goes on to meet its end, which stores the last frame's values once more and pauses: a seek
// there does the same.
function seekNow(frame) {
  const shown = page.api.seek(frame);
  if (page.recordingDone && shown === page.framesRecorded - 1) {
    if (page.api.paused()) page.api.key("w".charCodeAt(0));
    page.api.step();
  }
}

export function seek(frame) {
  if (page.live || !page.opened) return;
  say("engine", "");
  say("link", "");
  page.pendingSeek = Math.max(0, Math.min(frame, page.framesRecorded - 1));
  invalidate();
}

export function restartPlayback() {
  if (!page.opened) return;
  say("engine", "");
  say("link", "");
  page.api.seek(0);
  if (page.api.paused()) page.api.key("w".charCodeAt(0));
  invalidate();
}

// The frame a link asked for, once it is recorded (the film's last, when it has fewer).
function goToStartFrame() {
  if (page.startFrame === null || !page.opened) return;
  if (page.startFrame >= page.framesRecorded && !page.recordingDone) return;
  const last = page.framesRecorded - 1;
  if (page.startFrame > last)
    say("link", _fill(_("The link asks for frame %1, but the film's frames are 0 to %2: it shows frame %2, the last."),
                      page.startFrame, last));
  const started = performance.now();
  seekNow(Math.min(page.startFrame, last));
  page.timing.linkSeek = performance.now() - started;  // for the benchmark
  page.startFrame = null;
}

// Opens the playback at the film's first frame; `marks`, the frame index kept with the film,
// lets a seek or a link go anywhere at once (without them it is built off the page).
export function openPlayback(marks) {
  const api = page.api;
  page.opened = api.open(page.folder, page.name, 0, 0) === 1;
  if (!page.opened) {
    say("open", api.message());
    return;
  }
  page.reader = new FilmReader(page.engine, api, api.hasLoad() ? 3 : 2);
  if (!useKeptMarks(marks)) indexFilm();
  if (!page.live) {
    page.geometry = filmGeometry(page.engine, api);
    layOut();
  }
  goToStartFrame();
  invalidate();
}

// More of the film recorded: the playback reads on, or opens at the first frame.
export function filmGrew() {
  if (page.opened) page.api.moreWritten();
  else if (page.framesRecorded > 0) openPlayback();
  indexFilm();
  goToStartFrame();
  invalidate();
}
