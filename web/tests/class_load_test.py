"""A class of thirty loading the suite at once from scripts/web.sh on the loopback address:
every client gets every file of a first visit whole (the launcher, a film page and all that the
service worker keeps), none waits past the clients' 60 s limit per request."""
import os
import sys

from browser import Checks, served_web

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench", "web"))
from class_load import load, page_set  # noqa: E402

WEB_DIR = os.environ["WEB_DIR"]
CLIENTS = 30
check = Checks()

paths = page_set(WEB_DIR)
size = sum(os.path.getsize(os.path.join(WEB_DIR, p.split("?")[0])) for p in paths)
with served_web() as url:
    results = load(url, paths, CLIENTS)
failed = [r for r in results if r[1]]
check(not failed, f"{len(failed)} of {CLIENTS} clients had failed requests ({sum(r[1] for r in failed)} in all)")
short = [r for r in results if r[2] != size]
check(not short, f"{len(short)} clients received other than the {size} bytes of the files: "
                 f"{sorted({r[2] for r in short})[:5]}")
times = sorted(r[0] for r in results)
print(f"{CLIENTS} clients, {len(paths)} files each: median {times[len(times) // 2]:.2f} s, worst {times[-1]:.2f} s")
check.end("checks of the class load failed", "Thirty clients at once each got every file whole.")
