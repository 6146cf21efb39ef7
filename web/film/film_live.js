// "Run live": the crystal simulated in a worker (film_worker.js), which sends what to draw once
// the page has drawn what it sent before; the page's keys go to it.
import { page, $ } from "./film_state.js";
import { say, log } from "./film_messages.js";
import { invalidate, onAnimationFrame } from "./film_draw.js";
import { layOut } from "./film_windows.js";

// The drawn frame acknowledged: the worker may send the next.
onAnimationFrame(null, () => {
  if (page.live && page.liveRun && page.liveRun.waiting) {
    page.liveRun.waiting = false;
    page.liveRun.worker.postMessage({ type: "ack" });
  }
});

export function startLive() {
  stopLive();
  page.liveEnded = false;
  page.liveSnapshot = null;
  say("run", "");
  const worker = new Worker("film_worker.js");
  page.liveRun = { worker, waiting: false };
  worker.onmessage = ({ data }) => {
    if (!page.liveRun || page.liveRun.worker !== worker) return;
    switch (data.type) {
    case "print": log(data.text); break;
    case "printErr": log(data.text); break;
    case "refused": say("run", data.text); break;
    case "opened":
      page.geometry = data.geometry;
      layOut();
      break;
    case "frame":
      page.liveSnapshot = data.snapshot;
      page.liveRun.waiting = true;
      // A frame that went on again clears what a failed one said (an ended run stays ended).
      if (!data.snapshot.status[9] && !page.liveEnded) say("run", "");
      invalidate();
      break;
    case "key-done":
      page.keysDone.push([data.key, performance.now()]);
      if (data.key === "r") say("panel", data.messages.join("\n"));
      break;
    case "ended":
      page.liveEnded = true;
      log(_("The run has ended (step or strain limit)."));
      say("run", _("The live run has ended at its step or strain limit; Restart starts it again."));
      break;
    }
    if (data.type === "printErr" && !data.text.startsWith("parameter.dat")) say("run", data.text);
  };
  worker.onerror = (event) => say("run", _fill(_("The live run stopped: %1"), event.message));
  worker.postMessage({ type: "live", name: page.name, files: page.files, seed: (Date.now() / 1000) >>> 0 });
}

function stopLive() {
  if (page.liveRun) page.liveRun.worker.terminate();
  page.liveRun = null;
}

// A key for the live run, with the parameter panel's text for 'r'.
export function sendLiveKey(key) {
  if (!page.liveRun || page.liveEnded) return;
  page.liveRun.worker.postMessage({ type: "key", key, parameters: key === "r" ? $("parameters").value : undefined });
}

export function stopLiveFrame() {
  page.liveRun?.worker.postMessage({ type: "stop" });
}

export function showLiveControls(on) {
  document.body.classList.toggle("live", on);
  for (const e of document.querySelectorAll(".live-only")) e.hidden = !on;
  $("timeline-box").hidden = on;
}

export function setLive(on) {
  page.live = on;
  showLiveControls(on);
  say("run", "");
  say("panel", "");
  if (on) {
    startLive();
  } else {
    stopLive();
    $("frame-progress").hidden = true;
    if (page.opened) page.geometry = filmGeometry(page.engine, page.api);
    layOut();
  }
  invalidate();
}
