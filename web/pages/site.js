// What every page of the web edition does first, as a classic script, which a browser runs
// even for a page opened from the disk (file://), where it refuses module scripts, workers and
// fetches:
// - opened from the disk, the page says at once, at its top, what it can do there and how to
//   serve the folder (its script tag's data-file says "works" or "needs-server");
// - served, it installs the service worker (sw.js), which keeps the pages, the engine and the
//   films' recipes for use offline.
(function () {
  const script = document.currentScript;
  const needsServer = script && script.dataset.file === "needs-server";

  const serveHint = "run \u201cbash scripts/web.sh\u201d in the suite's folder (or \u201cpython3 -m http.server\u201d " +
    "in this folder) and open the address it prints, or put this folder on a web server.";

  function showFileNote() {
    const note = document.createElement("div");
    note.id = "file-note";
    note.setAttribute("role", needsServer ? "alert" : "note");
    note.textContent = needsServer
      ? "This folder must be served: " + serveHint + " Opened as a file, this page cannot run " +
        "(the browser forbids its engine to load from the disk)."
      : "Opened as a file: dravik and the help work here; the films need the folder served: " + serveHint;
    note.style.cssText = "box-sizing:border-box;width:100%;margin:0;padding:0.6em 0.9em;font:15px/1.4 system-ui," +
      "'DejaVu Sans',Arial,sans-serif;color:#000;background:#ffe9a8;border-bottom:2px solid #b08000;" +
      "flex:0 0 100%";
    document.body.prepend(note);
    if (needsServer) document.documentElement.dataset.fileNote = "needs-server";
  }

  if (location.protocol === "file:") {
    if (document.body) showFileNote();
    else document.addEventListener("DOMContentLoaded", showFileNote);
    return;
  }
  if ("serviceWorker" in navigator) {
    const worker = new URL("sw.js", script ? script.src : location.href);
    navigator.serviceWorker.register(worker).catch(() => {
      // Without it (a private window, an old browser) the pages work as before, online only.
    });
  }
})();
