"""What the browser tests share: the web edition served by scripts/web.sh on a free port, and
Debian's headless Chromium driven through chromedriver (python3-selenium, chromium-driver)."""
import contextlib
import os
import re
import subprocess
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


@contextlib.contextmanager
def served_web(folder=None):
    """Serves `folder` (by default the tests' build/web/, WEB_DIR) with scripts/web.sh, and
    yields its address."""
    folder = folder or os.environ["WEB_DIR"]
    command = ["bash", os.path.join(ROOT, "scripts", "web.sh"), "--no-build", "--port", "0",
               "--folder", folder]
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        address = None
        for line in server.stdout:
            found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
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
def chromium(width=1280, height=800):
    """Headless Chromium with a profile of its own; the flags keep it off this machine's
    closed network (background services, QUIC), where it would otherwise stall."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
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
