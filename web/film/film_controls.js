// The film page's controls in words, grouped as a teacher looks for them, each with the key the
// build's windows take for it. A button sends its key as the keyboard does; the page's own
// controls (restart) have keys of their own that the build does not use.

import { pictureControls } from "./film_picture.js";

// [group, key, words, live only]. "Home" is the page's key for Restart.
export const controls = [
  [N_("Playback"), "w", N_("Play / pause")],
  [N_("Playback"), "n", N_("Next frame")],
  [N_("Playback"), "Home", N_("Restart")],
  [N_("Playback"), "q", N_("Back to the films")],
  [N_("Charts"), "V", N_("Energy scale up")],
  [N_("Charts"), "v", N_("Energy scale down")],
  [N_("Charts"), "+", N_("Load scale up")],
  [N_("Charts"), "-", N_("Load scale down")],
  ...pictureControls,
  [N_("Temperature"), "h", N_("Heat"), true],
  [N_("Temperature"), "H", N_("Heat strongly"), true],
  [N_("Temperature"), "k", N_("Cool"), true],
  [N_("Temperature"), "K", N_("Cool strongly"), true],
  [N_("Temperature"), "a", N_("Adiabatic"), true],
  [N_("Temperature"), "c", N_("Thermostat on"), true],
  [N_("Temperature"), "C", N_("Thermostat off"), true],
  [N_("Loading"), "d", N_("Strain control"), true],
  [N_("Loading"), "p", N_("Load control"), true],
  [N_("Loading"), "0", N_("Hold strain and load"), true],
  [N_("Loading"), "u", N_("Reverse loading"), true],
  [N_("Loading"), "f", N_("Fixed edge on"), true],
  [N_("Loading"), "F", N_("Fixed edge off"), true],
  [N_("Loading"), "b", N_("Strain edge on"), true],
  [N_("Loading"), "B", N_("Strain edge off"), true],
  [N_("Parameters"), "r", N_("Apply the parameters"), true],
];

// Makes the panel's groups in `box`, each a fieldset with its legend, before the element
// `before` in it (the speed control sits in the Playback group); `press(key)` acts on a key.
export function makeControls(box, press) {
  const groups = new Map();
  for (const [group, key, words, liveOnly] of controls) {
    let set = groups.get(group);
    if (!set) {
      set = document.createElement("fieldset");
      set.className = "group";
      set.id = "group-" + group.toLowerCase();
      const legend = document.createElement("legend");
      legend.textContent = _(group);
      set.append(legend);
      if (liveOnly) set.classList.add("live-only");
      box.append(set);
      groups.set(group, set);
    }
    const b = document.createElement("button");
    b.type = "button";
    b.dataset.key = key;
    const label = document.createElement("span");
    label.textContent = _(words);
    const hint = document.createElement("kbd");
    hint.textContent = key;
    b.append(label, " ", hint);
    b.setAttribute("aria-keyshortcuts", key === "Home" ? "Home" : key);
    b.addEventListener("click", () => press(key));
    set.append(b);
  }
  return groups;
}

// Whether a key event belongs to what has the focus rather than to the film: typing in a field,
// and Space or Enter on any control (a button's click, Run live's tick, the timeline's own).
export function keyForFocus(event) {
  const t = event.target;
  const typing = t && (t.isContentEditable || t.tagName === "TEXTAREA" || t.tagName === "SELECT" ||
                       (t.tagName === "INPUT" && !["range", "checkbox", "button"].includes(t.type)));
  if (typing) return true;
  return (event.key === " " || event.key === "Enter") && t && t !== document.body &&
         t.matches("button, a, summary, input, select, [tabindex]");
}
