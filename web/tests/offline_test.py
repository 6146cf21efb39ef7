"""The web edition opened as teachers and students open it, in headless Chromium:
- from the disk (file://, a double-click on index.html): the launcher page says at once what
  works there and how to serve the folder, its Help opens the help, dravik runs, and the film
  page says at once that the folder must be served;
- installed: the manifest is one Chromium can install (its icons there), the service worker
  keeps the suite after one visit, and the launcher, dravik and the film page then open without
  a network (Chromium's offline emulation, and the server gone), the film page cross-origin
  isolated by the service worker's headers.
The test writes nothing outside its temporary folders."""
import json
import os
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser import Checks, chromium, served_web

WEB_DIR = os.environ["WEB_DIR"]
check = Checks()


def note(driver):
    return driver.execute_script("const n = document.getElementById('file-note'); return n ? n.textContent : '';")


def check_opened_from_disk(driver):
    folder = "file://" + os.path.abspath(WEB_DIR) + "/"
    driver.get(folder + "index.html")
    check("the films need the folder served" in note(driver) and "scripts/web.sh" in note(driver),
          f"index.html from the disk says {note(driver)!r}")
    driver.find_element(By.ID, "Contens1").click()
    WebDriverWait(driver, 20).until(lambda d: d.current_url.endswith("/help/web/launcher_page.html"))
    check(driver.title == "The start page", f"Help from the disk opened {driver.current_url} ({driver.title!r})")

    # dravik runs: a Start makes steps.
    driver.get(folder + "dravik.html")
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    driver.find_element(By.ID, "BtnStart").click()
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.dravik.state().time > 1000"))

    # The film page cannot run from the disk and says so at once, before anything else loads.
    driver.get(folder + "film.html?film=tovik")
    text = note(driver)
    check(text.startswith("This folder must be served:") and "web server" in text,
          f"film.html from the disk says {text!r}")
    check(driver.execute_script("return document.getElementById('file-note').getAttribute('role')") == "alert",
          "the film page's note is not an alert")


def check_manifest(driver, url):
    with urllib.request.urlopen(url + "manifest.webmanifest") as response:
        check(response.headers["Content-Type"] == "application/manifest+json",
              f"the manifest is sent as {response.headers['Content-Type']}")
        manifest = json.load(response)
    for icon in manifest["icons"] + [i for s in manifest.get("shortcuts", []) for i in s.get("icons", [])]:
        with urllib.request.urlopen(url + icon["src"]) as response:
            size = tuple(int(n) for n in icon["sizes"].split("x"))
            data = response.read()
            # A PNG's width and height stand at bytes 16 to 24.
            check(data[:8] == b"\x89PNG\r\n\x1a\n" and (int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")) == size,
                  f"{icon['src']} is not a PNG of {icon['sizes']}")
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.title == "Play Animation")
    errors = driver.execute_cdp_cmd("Page.getAppManifest", {}).get("errors", [])
    check(not errors, f"Chromium finds faults in the manifest: {errors}")
    # Chromium's own test whether the page can be installed (manifest, icons, service worker).
    # The service worker takes the page over once it is installed.
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return navigator.serviceWorker.controller !== null"))
    installable = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    check(not installable, f"Chromium would not install the suite: {installable}")


KEPT = """
const done = arguments[arguments.length - 1];
caches.open('md2d-suite').then(c => c.keys()).then(k => done(k.map(r => new URL(r.url).pathname.slice(1))));"""


def check_offline(driver, url, server):
    # One visit: the service worker keeps the suite.
    wanted = ["index.html", "dravik.html", "dravik_model.js", "film.html", "film_engine.wasm",
              "film_engine_threads.wasm", "film_engine_threads.worker.js", "films/tovik/recipe",
              "help/dravik/index.html", "manifest.webmanifest"]
    WebDriverWait(driver, 120, poll_frequency=1).until(
        lambda d: set(wanted) <= set(d.execute_async_script(KEPT)))
    server.close()  # the server is gone, and the network too
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.title == "Play Animation")
    check(len(driver.find_elements(By.CSS_SELECTOR, "a.play")) == 5, "the launcher page offline lacks its films")
    driver.get(url + "dravik.html")
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    driver.find_element(By.ID, "BtnStart").click()
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.dravik.state().time > 1000"))
    # The film page, its engine and its film's recipe are there (what it records is its own).
    driver.get(url + "film.html?film=tovik")
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
    fetched = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "Promise.all(['film_engine.wasm', 'films/tovik/recipe'].map(f => fetch(f).then(r => r.status)))"
        ".then(done, e => done(String(e)));")
    check(fetched == [200, 200], f"the film page's engine and recipe offline: {fetched}")
    # With no server, the service worker gives the page the headers of cross-origin isolation,
    # as it does for a server that sends none: the film page may record with threads.
    check(driver.execute_script("return self.crossOriginIsolated") is True,
          "the film page served by the service worker is not cross-origin isolated")


class Server:
    """served_web() that the test can end before its block does."""

    def __init__(self):
        self.context = served_web()

    def __enter__(self):
        return self.context.__enter__()

    def close(self):
        if self.context:
            self.context.__exit__(None, None, None)
            self.context = None

    def __exit__(self, *error):
        self.close()


with chromium() as browser:
    check_opened_from_disk(browser)
    server = Server()
    with server as address:
        check_manifest(browser, address)
        check_offline(browser, address, server)

check.end("checks of the suite opened from the disk or offline failed",
          "The suite opens from the disk as it says, installs, and opens offline after one visit.")
