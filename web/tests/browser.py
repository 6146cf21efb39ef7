"""What the browser tests share: the web edition served by scripts/web.sh on a free port, and
Debian's headless Chromium driven through chromedriver (python3-selenium, chromium-driver)."""
import contextlib
import os
import re
import subprocess
import sys
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


@contextlib.contextmanager
def served_web(folder=None, host=None):
    """Serves `folder` (by default the tests' build/web/, WEB_DIR) with scripts/web.sh (on
    `host`, by default 127.0.0.1), and yields its address."""
    folder = folder or os.environ["WEB_DIR"]
    command = ["bash", os.path.join(ROOT, "scripts", "web.sh"), "--no-build", "--port", "0",
               "--folder", folder] + (["--host", host] if host else [])
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        address = None
        for line in server.stdout:
            found = re.search(r"http://127\.0\.0\.\d+:(\d+)/", line)
            if found and found.group(1) != "0":
                address = found.group(0)
                break
        if address is None:
            raise RuntimeError("scripts/web.sh did not start serving")
        # The server logs every request: read on, so that a full pipe never stops it.
        threading.Thread(target=server.stdout.read, daemon=True).start()
        yield address
    finally:
        server.terminate()
        server.wait(timeout=10)


@contextlib.contextmanager
def chromium(width=1280, height=800, languages=None):
    """Headless Chromium with a profile of its own; the flags keep it off this machine's
    closed network (background services, QUIC), where it would otherwise stall. `languages`
    ("de-DE,de") are the browser's languages in place of its default."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    if languages:
        options.add_argument(f"--lang={languages.split(',')[0]}")
        options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    with tempfile.TemporaryDirectory() as profile:
        for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     f"--window-size={width},{height}", f"--user-data-dir={profile}"]:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            yield driver
        finally:
            driver.quit()


AXE = os.path.join(ROOT, "web", "tests", "node_modules", "axe-core", "axe.min.js")


def axe_violations(driver, impacts=("critical", "serious")):
    """Runs axe-core (web/tests/package.json, installed by scripts/install-deps.sh) on the page
    the driver shows, frames included, and returns its violations of the given impacts as
    "rule: what (where)" lines."""
    with open(AXE, encoding="utf-8") as f:
        source = f.read()
    driver.set_script_timeout(120)
    result = driver.execute_async_script(
        source + "\nconst done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']}).then(r => done(r.violations.map(v => ({"
        " id: v.id, impact: v.impact, help: v.help,"
        " nodes: v.nodes.map(n => n.target.join(' ')).slice(0, 5)}))), e => done(String(e)));")
    if isinstance(result, str):
        raise RuntimeError(f"axe-core failed on {driver.current_url}: {result}")
    return [f"{v['id']} ({v['impact']}): {v['help']} ({', '.join(v['nodes'])})"
            for v in result if v["impact"] in impacts]


def emulate_device(driver, width, height, touch=False):
    """Makes the page's viewport `width` x `height` CSS pixels; with `touch`, a phone's or
    tablet's: a touch screen without a mouse, the page laid out at the device's width."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 2 if touch else 1, "mobile": touch})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5 if touch else 1})


class Checks:
    """A test's checks: each failed one is said at once; end() ends the test with their count."""

    def __init__(self):
        self.failures = []

    def __call__(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAILED:", what, file=sys.stderr)

    def end(self, failed, passed):
        if self.failures:
            sys.exit(f"{len(self.failures)} {failed}")
        print(passed)
