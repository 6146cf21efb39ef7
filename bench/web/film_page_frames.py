"""Frames per second of the film page in headless Chromium while a film plays (by default
pembly, the largest): the interval between animation frames (median, 95th percentile), the
films' frames read per second, and where a frame's time goes (the engine's step, reading the
picture and charts, drawing), first while the recording worker still runs beside the page,
then after it has finished, and then with the mean picture and the cells by shear on (keys m and
l), side by side in the same run. Run by hand with the system's Python:
  WEB_DIR=build/web /usr/bin/python3 bench/web/film_page_frames.py [FILM [FRAMES]]
WINDOW=WIDTHxHEIGHT sets the browser's window (1280x800 by default)."""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "web", "tests"))
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

from browser import chromium, served_web  # noqa: E402

INTERVALS = """
const count = arguments[0], done = arguments[arguments.length - 1];
const p = window.filmPage;
for (const list of Object.values(p.work || {})) list.length = 0;
const times = [], first = p.api.framesRead(), waited = p.waited;
function frame(t) {
  times.push(t);
  if (times.length <= count) requestAnimationFrame(frame);
  else done({ times, frames: p.api.framesRead() - first, work: p.work || {}, waited: p.waited - waited });
}
requestAnimationFrame(frame);"""


def state(driver, expression):
    return driver.execute_script("return " + expression)


def wait(driver, expression, seconds):
    WebDriverWait(driver, seconds, poll_frequency=0.2).until(lambda d: state(d, expression))


def measure(driver, count, what):
    driver.set_script_timeout(120)
    result = driver.execute_async_script(INTERVALS, count)
    times = result["times"]
    intervals = sorted(b - a for a, b in zip(times, times[1:]))
    median = statistics.median(intervals)
    seconds = (times[-1] - times[0]) / 1000
    print(f"{what}: frame interval median {median:.2f} ms ({1000 / median:.1f} frames/s), "
          f"95th percentile {intervals[int(0.95 * len(intervals))]:.2f} ms; "
          f"{result['frames'] / seconds:.1f} film frames/s, "
          f"waiting for the recording in {result['waited']} of {len(intervals)} frames")
    for phase, values in result["work"].items():
        if values:
            print(f"  {phase:5s} median {statistics.median(values):.3f} ms, "
                  f"95th percentile {sorted(values)[int(0.95 * len(values))]:.3f} ms")


film = sys.argv[1] if len(sys.argv) > 1 else "pembly"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
width, height = (int(v) for v in os.environ.get("WINDOW", "1280x800").split("x"))
with served_web() as url, chromium(width, height) as driver:
    driver.get(url + "film.html?film=" + film)
    # With the recorder running: play once it is far enough ahead not to be caught up.
    wait(driver, f"window.filmPage.opened && window.filmPage.framesRecorded > {count // 2}", 300)
    ActionChains(driver).send_keys("w").perform()
    wait(driver, "window.filmPage.labels[0] !== 'Pause'", 30)
    measure(driver, count, "recording beside")
    ActionChains(driver).send_keys("w").perform()
    wait(driver, "window.filmPage.recordingDone", 1800)
    ActionChains(driver).send_keys("w").perform()
    wait(driver, "window.filmPage.labels[0] !== 'Pause'", 30)
    measure(driver, count, "recording done  ")
    # From the first frame, alternately plain and with the mean picture and the cells on (keys m
    # and l), twice, so that the machine's load hits both alike.
    ActionChains(driver).send_keys("w").perform()
    wait(driver, "window.filmPage.api.paused()", 30)
    for _ in range(2):
        for what in ["plain           ", "mean and cells  "]:
            driver.execute_script("window.filmPage.api.seek(0); window.filmPage.redraw()")
            ActionChains(driver).send_keys("w").perform()
            wait(driver, "window.filmPage.labels[0] !== 'Pause'", 30)
            measure(driver, count, what)
            ActionChains(driver).send_keys("w").perform()
            wait(driver, "window.filmPage.api.paused()", 30)
            ActionChains(driver).send_keys("ml").perform()
    print(f"canvas pixels per window pixel {state(driver, 'window.filmPage.pixelScale') or 1:.3f}")
