// The build's windows on the page: a figure per window with its title bar and canvas, placed
// by film_layout.js again whenever the viewport or what lies above the windows changes.
import { page, $ } from "./film_state.js";
import { AnimationView, ChartView, chartWidth, chartHeight } from "./film_view.js";
import { arrange, arrangeLow, titles, titleBar } from "./film_layout.js";
import { invalidate } from "./film_draw.js";

// A screen lower than this and wider than high (a phone on its side) gets the low layout.
const lowScreen = 500;

function makeWindow(n) {
  const frame = document.createElement("figure");
  frame.className = "window";
  frame.id = n + "-window";
  const caption = document.createElement("figcaption");
  caption.className = "titlebar";
  caption.textContent = _(titles[n]);
  const c = document.createElement("canvas");
  c.id = n;
  c.setAttribute("role", "img");
  c.setAttribute("aria-label", _(titles[n]));
  frame.append(caption, c);
  $("windows").append(frame);
  page.canvases[n] = c;
  page.firstChart[n] = true;
  page.views[n] = n === "anim" ? new AnimationView(c)
                : new ChartView(c, n === "load" ? "load" : "energy", n === "ekin" ? "rgb(255,0,0)" : "rgb(255,255,0)");
}

export function layOut() {
  const g = page.geometry;
  if (!g) return;
  const box = $("windows"), under = $("under-animation");
  const low = window.innerWidth > window.innerHeight && window.innerHeight < lowScreen;
  document.body.classList.toggle("low", low);
  // Low, the timeline and status line head the controls beside the crystal.
  const underHome = low ? $("controls") : box;
  if (under.parentElement !== underHome) underHome.prepend(under);
  const width = document.documentElement.clientWidth;
  const top = box.getBoundingClientRect().top + window.scrollY;
  const height = Math.max(200, window.innerHeight - top);
  const result = low ? arrangeLow(g, height) : arrange(g, width, height, under.offsetHeight, window.innerHeight);
  const dpr = window.devicePixelRatio || 1;
  for (const n of ["ekin", "epot", "load"])
    if (page.canvases[n] && !result.places[n]) {
      page.canvases[n].parentElement.remove();
      delete page.canvases[n];
      delete page.views[n];
    }
  for (const [n, p] of Object.entries(result.places)) {
    if (!page.canvases[n]) makeWindow(n);
    const c = page.canvases[n], frame = c.parentElement;
    const size = n === "anim" ? g.anim : [chartWidth, chartHeight];
    const k = p.s * dpr;
    const cw = Math.round(size[0] * k), ch = Math.round(size[1] * k);
    frame.style.left = Math.round(p.x) + "px";
    frame.style.top = Math.round(p.y) + "px";
    const caption = frame.firstElementChild;
    caption.style.height = caption.style.lineHeight = (p.t ?? titleBar * p.s) + "px";
    caption.style.fontSize = Math.max(11, 13 * p.s) + "px";
    if (n === "anim") page.pixelScale = k;
    // A canvas given its size again is cleared: only a changed one is, and drawn anew.
    if (c.width === cw && c.height === ch && page.views[n].k === k) continue;
    c.width = cw;
    c.height = ch;
    c.style.width = caption.style.width = cw / dpr + "px";
    c.style.height = ch / dpr + "px";
    if (n === "anim") page.views.anim.invalidate(k, size[0], size[1]);
    else page.views[n].invalidate(k);
  }
  const anim = result.places.anim;
  if (low) {
    under.style.left = under.style.top = under.style.width = "";
  } else {
    under.style.left = Math.round(result.stacked ? 6 : result.underLeft ?? anim.x) + "px";
    under.style.top = Math.round(result.underTop) + "px";
    under.style.width = Math.round(result.stacked ? width - 12 : result.underWidth ?? Math.max(anim.w, 300)) + "px";
  }
  box.style.width = low ? Math.ceil(result.width) + "px" : "";
  box.style.height = Math.ceil(result.height) + "px";
  document.body.classList.toggle("narrow", result.stacked);
  document.body.classList.add("placed");
  page.layout = result;
  invalidate();
}

export function watchLayout() {
  let queued = false;
  const again = () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      layOut();
    });
  };
  window.addEventListener("resize", again);
  const observer = new ResizeObserver(again);
  for (const id of ["bar", "controls", "message", "under-animation"]) observer.observe($(id));
}
