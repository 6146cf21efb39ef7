// Save and share: the windows as a PNG, the energy log as CSV (filmexport's own), the link to
// the frame shown.
import { page, $ } from "./film_state.js";
import { say } from "./film_messages.js";

function download(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The windows as they are drawn, title bars included, in the canvases' own pixels.
function windowsPicture() {
  const dpr = window.devicePixelRatio || 1, box = $("windows").getBoundingClientRect();
  let right = 0, bottom = 0;
  const parts = Object.values(page.canvases).map((c) => {
    const r = c.getBoundingClientRect(), t = c.parentElement.firstElementChild.getBoundingClientRect();
    right = Math.max(right, r.right - box.left);
    bottom = Math.max(bottom, r.bottom - box.top);
    return { c, x: Math.round((r.left - box.left) * dpr), y: Math.round((r.top - box.top) * dpr), t, title: c.parentElement.firstElementChild };
  });
  const out = document.createElement("canvas");
  out.width = Math.ceil(right * dpr);
  out.height = Math.ceil(bottom * dpr);
  const ctx = out.getContext("2d");
  ctx.fillStyle = "#202020";
  ctx.fillRect(0, 0, out.width, out.height);
  for (const { c, x, y, t, title } of parts) {
    const ty = Math.round((t.top - box.top) * dpr), th = y - ty;
    ctx.fillStyle = "#3a5f90";
    ctx.fillRect(x, ty, c.width, th);
    ctx.fillStyle = "#fff";
    ctx.font = `bold ${parseFloat(getComputedStyle(title).fontSize) * dpr}px Helvetica, Arial, sans-serif`;
    ctx.textBaseline = "middle";
    ctx.fillText(title.textContent, x + 6 * dpr, ty + th / 2, c.width - 12 * dpr);
    ctx.drawImage(c, x, y);
  }
  page.lastPicture = { width: out.width, height: out.height, parts: parts.map(({ c, x, y }) => [c.id, x, y]) };
  return out;
}

export function savePicture() {
  const frame = page.shown ? page.shown.status[0] : 0;
  windowsPicture().toBlob((blob) => download(blob, `${page.name}-frame-${frame}.png`), "image/png");
}

export function saveEnergyLog() {
  if (page.live) {
    say("save", _("A live run keeps no energy log; the CSV is the recorded film's (untick Run live)."));
    return;
  }
  say("save", "");
  if (!page.api.energyCsv(page.folder)) {
    say("save", page.api.message());
    return;
  }
  const bytes = page.engine.FS.readFile(page.folder + "/energie.csv");
  download(new Blob([bytes], { type: "text/csv" }), `${page.name}-energie.csv`);
}

export async function copyLink() {
  const field = $("link");
  field.select();
  try {
    await navigator.clipboard.writeText(field.value);
    $("copy-link").textContent = _("Copied");
  } catch {
    // Without the clipboard (plain http) the link stays selected for Ctrl+C.
    $("copy-link").textContent = _("Selected: press Ctrl+C");
  }
  setTimeout(() => { $("copy-link").textContent = _("Copy link"); }, 2000);
}
