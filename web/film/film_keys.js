// Keys and the control panel's buttons: every key goes to the engine in either mode, as on the
// desktop; Home (Restart) and q (back to the films) are the page's own.
import { page, $ } from "./film_state.js";
import { say } from "./film_messages.js";
import { invalidate } from "./film_draw.js";
import { keyForFocus } from "./film_controls.js";
import { frameReady, restartPlayback } from "./film_playback.js";
import { startLive, sendLiveKey } from "./film_live.js";

export function restart() {
  if (page.live) startLive();
  else restartPlayback();
}

export function press(key) {
  if (key === "q") {
    window.location.href = "index.html";
    return;
  }
  if (key === "Home") {
    restart();
    return;
  }
  page.keysSent.push(key);
  if (page.live) {
    sendLiveKey(key);
    return;
  }
  if (!page.opened) return;
  if (key === "n" && !frameReady()) return;
  if (key === "r") page.engine.FS.writeFile(page.folder + "/parameter.dat", $("parameters").value);
  page.keyErrors = [];
  page.api.key(key.charCodeAt(0));
  const said = page.keyErrors.join("\n");
  page.keyErrors = null;
  if (key === "r") say("panel", said);
  else if (said) say("engine", said);
  invalidate();
}

export function onKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey || keyForFocus(event)) return;
  if (page.help && page.help.dialog.open) return;  // the keys are the help's while it shows
  if (event.key === "Home" || event.key.length === 1) {
    press(event.key);
    event.preventDefault();
  }
}
