// The status line, the timeline, the end of the film, a long live frame, the link to the frame
// shown, and the windows' text alternatives: all from the numbers of one redraw.
import { page, $ } from "./film_state.js";
import { say } from "./film_messages.js";
import { titles } from "./film_layout.js";

const slowFrameMs = 300;  // a live frame running longer shows its progress and Stop
const controlWords = { 1: N_("strain control"), 0: N_("load control") };

function temperatureWords(scale, thermostat) {
  const state = scale === 1 ? _("adiabatic") : scale > 1 ? _("heating") : _("cooling");
  return thermostat === 1 ? _fill(_("thermostat on (%1)"), state) : state;
}

function statusText(s, live) {
  const [frame, , seconds, kelvin, mode, scale, load, , thermostat, paused] = s.status;
  const shown = !live && page.framesTotal ? _fill(_("Frame %1 of %2"), frame, page.framesTotal) : _fill(_("Frame %1"), frame);
  return [shown, _fill(_("time %1 ps"), (seconds * 1e12).toFixed(1)), `${kelvin.toFixed(0)} K`,
          _(controlWords[mode] ?? "temperature control"), temperatureWords(scale, thermostat),
          _fill(_("load %1"), load.toFixed(4)),
          live && page.liveEnded ? _("ended") : paused ? _("paused") : live ? _("running") : _("playing")].join(" · ");
}

export function filmLink(frame) {
  const url = new URL("film.html", document.baseURI);
  url.search = `?film=${page.name}&frame=${frame}`;
  // A shared link opens in the language it was shared in.
  if (pageLanguage !== "en") url.searchParams.set("lang", pageLanguage);
  return url.href;
}

export function showState(s) {
  const text = statusText(s, page.live);
  $("status").textContent = text;
  const frame = s.status[0];
  if (!page.live) {
    const timeline = $("timeline");
    timeline.max = Math.max(0, page.framesRecorded - 1);
    timeline.value = frame;
    timeline.setAttribute("aria-valuetext", _fill(_("frame %1 of %2"), frame, page.framesTotal));
    $("link").value = filmLink(frame);
    say("film", s.refusal ? s.refusal + _("; playback stops there") : "");
  }
  const ended = !page.live && page.opened && s.status[9] === 1 && page.recordingDone &&
                page.api.framesRead() >= page.framesRecorded;
  $("film-end").hidden = !ended;
  const slow = page.live && s.stepsDone > 0 && performance.now() - (page.frameSince ?? 0) > slowFrameMs;
  if (page.live && s.stepsDone === 0) page.frameSince = performance.now();
  $("frame-progress").hidden = !slow;
  if (slow)
    $("frame-progress-text").textContent =
      _fill(_("Frame %1: %2 of %3 steps"), frame + 1, s.stepsDone.toLocaleString(pageLanguage),
            s.stepsPerFrame.toLocaleString(pageLanguage)) + (s.status[9] ? _(" (paused)") : "");
  // The windows' text alternatives, kept current without flooding a screen reader.
  const now = performance.now();
  if (now - page.labelTime > 500 || s.status[9]) {
    page.labelTime = now;
    page.canvases.anim?.setAttribute("aria-label", _fill(_("Animation of the crystal: %1"), text));
    for (const n of ["ekin", "epot", "load"])
      page.canvases[n]?.setAttribute("aria-label", _fill(_("%1, up to frame %2"), _(titles[n]), frame));
  }
}
