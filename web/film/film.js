// The film page: film.html?film=NAME[&frame=N]. A film recorded once in this browser is kept
// (film_store.js) and plays at once on a later visit; otherwise the worker records it from its
// recipe (film_recording.js) and the page plays what is recorded so far (film_playback.js).
// "Run live" runs the crystal in a worker (film_live.js). The page only draws the build's
// windows (film_windows.js, film_view.js), and only when something changed (film_draw.js).
// This module starts the page and wires its controls.
import { page, $, films } from "./film_state.js";
import { say, log, engineSaid } from "./film_messages.js";
import { invalidate } from "./film_draw.js";
import { watchLayout } from "./film_windows.js";
import { makeControls } from "./film_controls.js";
import { ownFile, fetchInputs } from "./film_files.js";
import { showRecording, startRecording } from "./film_recording.js";
import { seek, openPlayback, filmGrew } from "./film_playback.js";
import { setLive, showLiveControls, stopLiveFrame } from "./film_live.js";
import { press, onKey, restart } from "./film_keys.js";
import { savePicture, saveEnergyLog, copyLink } from "./film_save.js";
import { watchPicture } from "./film_picture.js";
import { watchChapters } from "./film_chapters.js";
import { recordingIdentity, loadFilm } from "./film_store.js";
import { attachHelp } from "./help.js";
import { launcherHelpPages, webHelpPages } from "./help_pages.js";

function wire() {
  const groups = makeControls($("controls"), press);
  // Apply sits with the parameters it applies and the message it may bring.
  $("parameter-panel").insertBefore(groups.get("Parameters"), $("panel-message"));
  groups.get("Playback").append($("speed").previousElementSibling, $("speed"));
  showLiveControls(false);
  document.addEventListener("keydown", onKey);
  $("speed").addEventListener("change", () => {
    page.speed = Number($("speed").value);
    page.smooth = false;  // a faster pace may need more of the film recorded ahead
    invalidate();
  });
  $("timeline").addEventListener("input", () => seek(Number($("timeline").value)));
  $("restart-end").addEventListener("click", restart);
  $("stop-frame").addEventListener("click", stopLiveFrame);
  $("live").addEventListener("change", () => setLive($("live").checked));
  $("save-png").addEventListener("click", savePicture);
  $("save-csv").addEventListener("click", saveEnergyLog);
  $("copy-link").addEventListener("click", copyLink);
  document.addEventListener("visibilitychange", () => { if (!document.hidden) invalidate(); });
  watchLayout();
  watchPicture();
  watchChapters();
}

async function main() {
  // The film page's own help, at the page of its controls.
  // The web edition's pages, then the launcher's pages of the films, which tell what each film
  // shows and when.
  const filmPages = launcherHelpPages.filter((p) => p.startsWith("film")).map((p) => "../launcher/" + p);
  page.help = attachHelp($("help"), { folder: "help/web/", pages: [...webHelpPages, ...filmPages],
                                      title: _("Film page help"), start: "film_page.html" });
  const params = new URLSearchParams(window.location.search);
  const name = params.get("film");
  if (!films.includes(name)) {
    say("open", _fill(_("No film \"%1\": the films are %2."), name ?? "", films.join(", ")));
    return;
  }
  if (params.has("frame")) {
    const asked = params.get("frame");
    // Digits only: "1e3", " 5" or "0x10" are not what a link of this page holds.
    if (/^[0-9]{1,15}$/.test(asked)) page.startFrame = Number(asked);
    else say("link", _fill(_("The link's frame \"%1\" is not a frame number (0, 1, 2, …): the film starts at its first frame."), asked));
  }
  page.name = name;
  page.folder = "/films/" + name;
  document.title = _fill(_("Film %1"), name);
  $("title").textContent = _fill(_("Film %1"), name);
  wire();
  const files = await fetchInputs(name);
  page.files = files;
  page.timing.inputs = performance.now();
  if (files["parameter.dat"]) $("parameters").value = new TextDecoder().decode(files["parameter.dat"]);
  const [engine, identity] = await Promise.all([
    FilmEngine({ print: log, printErr: engineSaid }),
    recordingIdentity(files).catch(() => null),
  ]);
  page.engine = engine;
  page.identity = identity;
  page.timing.engine = performance.now();
  page.api = bindFilmEngine(engine);
  engine.FS.mkdirTree(page.folder);
  for (const [file, bytes] of Object.entries(files)) engine.FS.writeFile(page.folder + "/" + file, bytes);
  const kept = identity ? await loadFilm(name, identity).catch((e) => {
    log(_fill(_("No film kept in this browser: %1"), e.message ?? e));
    return null;
  }) : null;
  page.timing.store = performance.now();
  if (kept) {
    ownFile(page.folder + "/film.dat", kept.film);
    ownFile(page.folder + "/energie.dat", kept.energy);
    page.fromStore = true;
    page.recordingDone = true;
    page.framesRecorded = page.framesTotal = kept.frames;
    showRecording();
    openPlayback(kept.marks);
    return;
  }
  startRecording(name, files, filmGrew);
}

main().catch((e) => say("open", _fill(_("The film cannot be shown: %1"), e.message ?? e)));
