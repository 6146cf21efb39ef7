// A page's help: the HTML pages of one help folder in a panel over the page, with a contents
// list beside them and Back, Forward, Contents and Close, as the desktop programs' help windows
// have them. Any page of the web edition uses it:
//
//   import { attachHelp } from "./help.js";
//   attachHelp(button, { folder: "help/dravik/", pages: ["index.html", ...], title: "...", start });
//
// The button and F1 open the panel at `start` (by default the first page, the contents);
// Escape and Close close it. The lists of pages are the programs' own, in help_pages.js.
// The pages are the page's language's (<html lang>) where the help is translated into it: the
// folder help/LANG/SET/ beside help/SET/.

import { helpLanguages } from "./help_pages.js";

const stylesheet = new URL("help.css", import.meta.url);
// The page's language (language.js) where the page has one.
const _ = globalThis._ ?? ((text) => text);
const N_ = (text) => text;
const barWords = { back: N_("Back"), forward: N_("Forward"), contents: N_("Contents"), close: N_("Close") };

// The folder of `folder`'s pages in the language the page is shown in now.
function folderInLanguage(folder) {
  const english = new URL(folder, document.baseURI);
  const lang = document.documentElement.lang.toLowerCase().split("-")[0];
  if (!helpLanguages.includes(lang)) return english;
  const set = english.pathname.split("/").filter(Boolean).pop();
  return new URL(`${lang}/${set}/`, new URL("..", english));
}

export class HelpPanel {
  constructor({ folder, pages, title, start = pages[0] }) {
    this.folder = folder;
    this.base = null;  // the folder in the page's language, from the first show() on
    this.pages = pages;
    this.start = start;
    this.visited = [];  // the panel's own history: links inside the pages replace the frame's page
    this.current = -1;  // and so leave the browser's history to the page itself

    if (!document.querySelector(`link[href="${stylesheet}"]`)) {
      const link = document.createElement("link");
      link.rel = "stylesheet";
      link.href = stylesheet;
      document.head.append(link);
    }
    this.dialog = document.createElement("dialog");
    this.dialog.className = "help-panel";
    this.dialog.setAttribute("aria-label", title);
    this.dialog.innerHTML = `
      <div class="help-bar">
        <button type="button" data-go="back" disabled>Back</button>
        <button type="button" data-go="forward" disabled>Forward</button>
        <button type="button" data-go="contents">Contents</button>
        <span class="help-title"></span>
        <button type="button" data-go="close">Close</button>
      </div>
      <div class="help-body">
        <nav class="help-contents"><ul></ul></nav>
        <iframe class="help-page"></iframe>
      </div>`;
    for (const [go, words] of Object.entries(barWords)) this.dialog.querySelector(`[data-go="${go}"]`).textContent = _(words);
    this.dialog.querySelector(".help-title").textContent = title;
    this.frame = this.dialog.querySelector("iframe");
    this.frame.title = title;
    this.list = this.dialog.querySelector(".help-contents ul");
    this.buttons = {};
    for (const button of this.dialog.querySelectorAll("[data-go]")) {
      this.buttons[button.dataset.go] = button;
      button.addEventListener("click", () => this[button.dataset.go]());
    }
    for (const page of pages) {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.addEventListener("click", (event) => {
        event.preventDefault();
        this.open(link.href);
      });
      item.append(link);
      this.list.append(item);
    }
    this.frame.addEventListener("load", () => this.pageLoaded());
    document.body.append(this.dialog);
  }

  // The contents list points into this.base, each page under its file name until its title is read.
  listContents() {
    this.list.querySelectorAll("a").forEach((link, i) => {
      link.href = new URL(this.pages[i], this.base);
      link.textContent = this.pages[i];
    });
    this.nameContents();
  }

  // The contents list shows each page under its own title, as the desktop's list does.
  async nameContents() {
    for (const link of this.list.querySelectorAll("a")) {
      const href = link.href;
      try {
        const response = await fetch(href);
        if (!response.ok) continue;
        const page = new DOMParser().parseFromString(await response.text(), "text/html");
        // Unless the list turned to another language meanwhile.
        if (page.title && link.href === href) link.textContent = page.title;
      } catch {
        // Unreachable (a page opened from a file): the file name stays.
      }
    }
  }

  show(page = this.start) {
    if (!this.dialog.open) {
      // The contents in the page's language: read at the first show (a page whose help stays
      // closed fetches none of it), and again when the language has changed since.
      const base = folderInLanguage(this.folder);
      if (base.href !== this.base?.href) {
        this.base = base;
        this.listContents();
      }
      this.dialog.showModal();
      this.visited = [];
      this.current = -1;
      this.open(new URL(page, this.base).href);
    }
  }

  close() {
    this.dialog.close();
  }

  open(href) {
    this.visited.splice(this.current + 1);
    this.visited.push(href);
    this.current += 1;
    this.load();
  }

  back() {
    if (this.current > 0) {
      this.current -= 1;
      this.load();
    }
  }

  forward() {
    if (this.current + 1 < this.visited.length) {
      this.current += 1;
      this.load();
    }
  }

  contents() {
    this.open(new URL(this.pages[0], this.base).href);
  }

  load() {
    // Replacing keeps the page's history free of the help's steps.
    this.frame.contentWindow.location.replace(this.visited[this.current]);
    this.buttons.back.disabled = this.current === 0;
    this.buttons.forward.disabled = this.current + 1 === this.visited.length;
  }

  pageLoaded() {
    let page;
    try {
      page = this.frame.contentDocument;
    } catch {
      return;  // not readable from here (a page opened from a file): links then work as plain links
    }
    if (!page) return;
    page.addEventListener("click", (event) => {
      const link = event.target.closest("a[href]");
      if (!link || link.target || event.ctrlKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      this.open(link.href);
    });
    page.addEventListener("keydown", (event) => {
      if (event.key === "Escape") this.close();
    });
    const shown = this.frame.contentWindow.location.href.split("#")[0];
    for (const link of this.list.querySelectorAll("a")) {
      const here = link.href === shown;
      link.classList.toggle("current", here);
      if (here) link.setAttribute("aria-current", "page");
      else link.removeAttribute("aria-current");
    }
  }
}

// Opens `options`' help from `button` and from F1 anywhere on the page; returns the panel.
export function attachHelp(button, options) {
  const panel = new HelpPanel(options);
  button.addEventListener("click", () => panel.show());
  document.addEventListener("keydown", (event) => {
    if (event.key === "F1") {
      event.preventDefault();
      panel.show();
    }
  });
  return panel;
}
