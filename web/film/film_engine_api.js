// The film engine's C functions (film_api.cpp) for the page and its worker, and what one redraw
// takes from it: both load this script before the engine's module is made.
"use strict";

self.bindFilmEngine = function (M) {
  const f = (name, ret, args) => M.cwrap(name, ret, args);
  return {
    open: f("film_open", "number", ["string", "string", "number", "number"]),
    message: f("film_message", "string", []),
    step: f("film_step", "number", []),
    advance: f("film_advance", "number", ["number"]),
    stepsDone: f("film_frame_steps_done", "number", []),
    stepsPerFrame: f("film_steps_per_frame", "number", []),
    stopFrame: f("film_stop_frame", null, []),
    seek: f("film_seek", "number", ["number"]),
    key: f("film_key", "number", ["number"]),
    width: f("film_window_width", "number", []),
    height: f("film_window_height", "number", []),
    picture: f("film_picture", "number", []),
    label: f("film_label", "string", ["number"]),
    chart: f("film_chart", "number", ["number"]),
    chartPoints: f("film_chart_points", "number", []),
    status: f("film_status", "number", []),
    layout: f("film_window_layout", "number", []),
    hasLoad: f("film_has_load_chart", "number", []),
    framesRead: f("film_frames_read", "number", []),
    paused: f("film_paused", "number", []),
    moreWritten: f("film_more_written", null, []),
    energyCsv: f("film_energy_csv", "number", ["string"]),
    recording: f("film_recording", "number", ["number"]),
    handedOver: f("film_records_handed_over", null, []),
    markCount: f("film_mark_count", "number", []),
    markDoubles: f("film_mark_doubles", "number", []),
    marks: f("film_marks", "number", []),
    markRoom: f("film_mark_room", "number", ["number"]),
    takeMarksAt: f("film_take_marks", "number", ["number", "number"]),
    // The mean picture, cells, smoothed load chart and chapters (film_picture_api.cpp).
    pictureState: f("film_picture_state", "number", []),
    cells: f("film_cells", "number", []),
    smoothedLoad: f("film_smoothed_load_chart", "number", []),
    variantColour: f("film_variant_colour", "number", ["number"]),
    chapters: f("film_chapters", "string", []),
  };
};

// The playback's marks of the frames read so far (api.markDoubles() numbers a frame), as the page
// keeps them with the film; and marks kept before, given back (true when the engine took them;
// marks of another length a frame, kept by another version, never are).
self.filmMarks = function (M, api) {
  const n = api.markCount(), p = api.marks() >> 3;
  return M.HEAPF64.slice(p, p + api.markDoubles() * n);
};
self.giveFilmMarks = function (M, api, marks) {
  const count = marks.length / api.markDoubles();
  if (!Number.isInteger(count)) return false;
  const p = api.markRoom(count);
  M.HEAPF64.set(marks, p >> 3);
  return api.takeMarksAt(p, count) === 1;
};

// The build's windows: their desktop places, the Animation window's size, the load chart.
self.filmGeometry = function (M, api) {
  const p = api.layout() >> 3;
  return { places: Array.from(M.HEAPF64.subarray(p, p + 8)), anim: [api.width(), api.height()],
           hasLoad: api.hasLoad() === 1 };
};

const statusLength = 10;  // the doubles of film_status()

// A view on numbers the engine keeps at one place while the run lasts, made again only when the
// memory grew (and its old views went empty) or the place or count changed.
function heapView(cache, M, pointer, count) {
  if (!(cache.view && cache.buffer === M.HEAPF64.buffer && cache.pointer === pointer && cache.count === count))
    Object.assign(cache, { buffer: M.HEAPF64.buffer, pointer, count,
                           view: M.HEAPF64.subarray(pointer >> 3, (pointer >> 3) + count) });
  return cache.view;
}

// What one redraw shows, read from the engine: the picture (film_picture's layout), its labels,
// a playback's refusal, the charts' points and the status numbers. The arrays are views on the
// engine's memory, valid until its next call; `copy` makes them the snapshot's own (the worker
// sends them to the page).
self.FilmReader = class {
  constructor(M, api, charts) {
    this.M = M;
    this.api = api;
    this.charts = charts;  // 2, or 3 with the load chart
    this.caches = { picture: {}, status: {}, charts: [{}, {}, {}], pictureState: {}, cells: {}, smoothed: {} };
  }

  read(copy) {
    const { M, api, caches } = this;
    const take = (cache, pointer, count) => {
      const view = heapView(cache, M, pointer, count);
      return copy ? view.slice() : view;
    };
    const p = api.picture();
    const snapshot = {
      picture: take(caches.picture, p, 27 + 5 * M.HEAPF64[p >> 3]),
      labels: [api.label(0), api.label(1)],
      refusal: api.label(2),
      points: [], counts: [],
      status: take(caches.status, api.status(), statusLength),
      stepsDone: api.stepsDone(), stepsPerFrame: api.stepsPerFrame(),
    };
    for (let which = 0; which < this.charts; ++which) {
      const q = api.chart(which), n = api.chartPoints();
      snapshot.points.push(take(caches.charts[which], q, 2 * n));
      snapshot.counts.push(n);
    }
    // What is drawn over the specified picture (film_picture.js): the options' state, the cells
    // while they are on, the load chart's running mean while it is on.
    snapshot.pictureState = take(caches.pictureState, api.pictureState(), 6);
    const c = api.cells();
    snapshot.cells = take(caches.cells, c, 1 + 11 * M.HEAPF64[c >> 3]);
    if (this.charts === 3 && snapshot.pictureState[5])
      snapshot.smoothed = take(caches.smoothed, api.smoothedLoad(), 2 * snapshot.counts[2]);
    return snapshot;
  }
};
