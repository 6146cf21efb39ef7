// The status line, the timeline, the end of the film, a long live frame, the link to the frame
// shown, and the windows' text alternatives: all from the numbers of one redraw.
import { page, $ } from "./film_state.js";
import { say } from "./film_messages.js";
import { titles } from "./film_layout.js";

const slowFrameMs = 300;  // a live frame running longer shows its progress and Stop
const controlWords = { 1: "strain control", 0: "load control" };

function temperatureWords(scale, thermostat) {
  const state = scale === 1 ? "adiabatic" : scale > 1 ? "heating" : "cooling";
  return thermostat === 1 ? `thermostat on (${state})` : state;
}

function statusText(s, live) {
  const [frame, , seconds, kelvin, mode, scale, load, , thermostat, paused] = s.status;
  const total = !live && page.framesTotal ? ` of ${page.framesTotal}` : "";
  return [`Frame ${frame}${total}`, `time ${(seconds * 1e12).toFixed(1)} ps`, `${kelvin.toFixed(0)} K`,
          controlWords[mode] ?? "temperature control", temperatureWords(scale, thermostat),
          `load ${load.toFixed(4)}`, paused ? "paused" : live ? "running" : "playing"].join(" · ");
}

export function filmLink(frame) {
  const url = new URL("film.html", document.baseURI);
  url.search = `?film=${page.name}&frame=${frame}`;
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
    timeline.setAttribute("aria-valuetext", `frame ${frame} of ${page.framesTotal}`);
    $("link").value = filmLink(frame);
    say("film", s.refusal ? s.refusal + "; playback stops there" : "");
  }
  const ended = !page.live && page.opened && s.status[9] === 1 && page.recordingDone &&
                page.api.framesRead() >= page.framesRecorded;
  $("film-end").hidden = !ended;
  const slow = page.live && s.stepsDone > 0 && performance.now() - (page.frameSince ?? 0) > slowFrameMs;
  if (page.live && s.stepsDone === 0) page.frameSince = performance.now();
  $("frame-progress").hidden = !slow;
  if (slow)
    $("frame-progress-text").textContent =
      `Frame ${frame + 1}: ${s.stepsDone.toLocaleString("en")} of ${s.stepsPerFrame.toLocaleString("en")} steps` +
      (s.status[9] ? " (paused)" : "");
  // The windows' text alternatives, kept current without flooding a screen reader.
  const now = performance.now();
  if (now - page.labelTime > 500 || s.status[9]) {
    page.labelTime = now;
    page.canvases.anim?.setAttribute("aria-label", `Animation of the crystal: ${text}`);
    for (const n of ["ekin", "epot", "load"])
      page.canvases[n]?.setAttribute("aria-label", `${titles[n]}, up to frame ${frame}`);
  }
}
