// The film page's one state, which every module of the page reads and changes: the run it
// shows (a played film or a live run), the recording, the drawing and what the tests and the
// benchmarks look at (window.filmPage).
export const films = ["quenby", "tovik", "marlo", "sadrel", "pembly"];

export const framesPerSecond = 60;  // the desktop's pace of a playback: one film frame per screen refresh

export const $ = (id) => document.getElementById(id);

export const page = {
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

export function keepTime(list, ms) {
  if (list.length >= 600) list.shift();
  list.push(ms);
}
