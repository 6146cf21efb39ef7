"""A film's first visit with the threaded engine against the engine without threads, side by
side in one run: each round opens the film page in a fresh headless Chromium profile twice,
- served by scripts/web.sh, which sends the headers of cross-origin isolation: the page's worker
  records with the threaded engine;
- served by Python's plain http.server, which sends none: a first visit is not isolated (the
  service worker adds the headers only from the next visit on), so it records as before threads;
and reports, per server, the medians of the time from the page's start until Play plays on to the
end without waiting (smooth playback) and until the whole film is recorded.
Run by hand with the system's Python, on a quiet machine (the figures need free cores):
  WEB_DIR=build/web /usr/bin/python3 bench/web/first_visit_threads.py [FILM]   (default pembly)
ROUNDS (3) in the environment."""
import contextlib
import os
import socket
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "web", "tests"))
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

from browser import chromium, served_web  # noqa: E402

ROUNDS = int(os.environ.get("ROUNDS", "3"))


@contextlib.contextmanager
def plain_server(folder):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), timeout=0.2):
                break
            time.sleep(0.1)
        yield f"http://127.0.0.1:{port}/"
    finally:
        server.terminate()
        server.wait(timeout=10)


def until(driver, expression, seconds):
    WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: d.execute_script("return " + expression))


def first_visit(url, film):
    """(isolated, seconds to smooth playback, seconds to the whole film) of one first visit."""
    with chromium() as driver:
        driver.get(url + "film.html?film=" + film)
        until(driver, "window.filmPage && window.filmPage.firstDrawnAt", 300)
        driver.execute_script("const p = window.filmPage; if (p.api.paused()) p.api.key(119); p.redraw();")
        until(driver, "window.filmPage.firstPlayedAt", 1800)
        played = driver.execute_script("return window.filmPage.firstPlayedAt") / 1000
        until(driver, "window.filmPage.recordingDone", 1800)
        whole = driver.execute_script("return performance.now()") / 1000
        return driver.execute_script("return self.crossOriginIsolated"), played, whole


def main():
    film = sys.argv[1] if len(sys.argv) > 1 else "pembly"
    folder = os.environ["WEB_DIR"]
    with open("/proc/loadavg") as f:
        print("load average at start:", " ".join(f.read().split()[:3]), flush=True)
    results = {"threads (scripts/web.sh)": [], "no threads (plain server)": []}
    for round_ in range(ROUNDS):
        servers = [("threads (scripts/web.sh)", served_web), ("no threads (plain server)", plain_server)]
        if round_ % 2:
            servers.reverse()
        for name, serve in servers:
            with serve(folder) as url:
                isolated, played, whole = first_visit(url, film)
            expected = name.startswith("threads")
            if isolated != expected:
                sys.exit(f"{name}: the page was {'' if isolated else 'not '}cross-origin isolated")
            results[name].append((played, whole))
            print(f"round {round_ + 1}, {name}: smooth playback after {played:.1f} s, whole film after "
                  f"{whole:.1f} s", flush=True)
    print(f"{film}, first visit, medians of {ROUNDS}:")
    for name, runs in results.items():
        print(f"  {name}: smooth playback after {statistics.median(r[0] for r in runs):.1f} s, "
              f"whole film after {statistics.median(r[1] for r in runs):.1f} s")
    with open("/proc/loadavg") as f:
        print("load average at end:", " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
