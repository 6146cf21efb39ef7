// The page's messages: each from one source, shown while its condition lasts (the parameter
// panel's beside the panel), and the engine's console.
import { page, $ } from "./film_state.js";

export function say(source, text) {
  if (text) page.notes.set(source, text); else page.notes.delete(source);
  if (source === "panel") {
    $("panel-message").textContent = text || "";
    return;
  }
  const box = $("message");
  // One text once, whichever sources said it (the recorder and the page refuse a damaged input
  // alike).
  box.textContent = [...new Set([...page.notes].filter(([s]) => s !== "panel").map(([, t]) => t))].join("\n");
  box.hidden = !box.textContent;
}

export function log(text) {
  const c = $("console");
  c.textContent += text + "\n";
  c.scrollTop = c.scrollHeight;
  page.messages.push(text);
}

// What the page's engine writes to stderr is shown until the film is played from elsewhere
// (a seek, Restart).
export function engineSaid(text) {
  log(text);
  if (page.keyErrors) page.keyErrors.push(text);
  else say(page.opened ? "engine" : "open", text);
}
