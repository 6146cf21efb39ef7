// The film page's controls in words, grouped as a teacher looks for them, each with the key the
// build's windows take for it. A button sends its key as the keyboard does; the page's own
// controls (restart) have keys of their own that the build does not use.

import { pictureControls } from "./film_picture.js";

// [group, key, words, live only]. "Home" is the page's key for Restart.
export const controls = [
  ["Playback", "w", "Play / pause"],
  ["Playback", "n", "Next frame"],
  ["Playback", "Home", "Restart"],
  ["Playback", "q", "Back to the films"],
  ["Charts", "V", "Energy scale up"],
  ["Charts", "v", "Energy scale down"],
  ["Charts", "+", "Load scale up"],
  ["Charts", "-", "Load scale down"],
  ...pictureControls,
  ["Temperature", "h", "Heat", true],
  ["Temperature", "H", "Heat strongly", true],
  ["Temperature", "k", "Cool", true],
  ["Temperature", "K", "Cool strongly", true],
  ["Temperature", "a", "Adiabatic", true],
  ["Temperature", "c", "Thermostat on", true],
  ["Temperature", "C", "Thermostat off", true],
  ["Loading", "d", "Strain control", true],
  ["Loading", "p", "Load control", true],
  ["Loading", "0", "Hold strain and load", true],
  ["Loading", "u", "Reverse loading", true],
  ["Loading", "f", "Fixed edge on", true],
  ["Loading", "F", "Fixed edge off", true],
  ["Loading", "b", "Strain edge on", true],
  ["Loading", "B", "Strain edge off", true],
  ["Parameters", "r", "Apply the parameters", true],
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
      legend.textContent = group;
      set.append(legend);
      if (liveOnly) set.classList.add("live-only");
      box.append(set);
      groups.set(group, set);
    }
    const b = document.createElement("button");
    b.type = "button";
    b.dataset.key = key;
    const label = document.createElement("span");
    label.textContent = words;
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
