"""Frames per second of dravik's page in headless Chromium with 101 particles at Fast: the
median interval between animation frames, the median time a frame spends on the model and
the drawing, and the model's steps per second in the page. Run by hand with the system's
Python: WEB_DIR=build/web /usr/bin/python3 bench/dravik/page_frames.py [SECONDS]"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "web", "tests"))
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

from browser import chromium, served_web  # noqa: E402

INTERVALS = """
return new Promise((done) => {
  const times = [];
  function frame(t) { times.push(t); if (times.length < 241) requestAnimationFrame(frame); else done(times); }
  requestAnimationFrame(frame);
});"""

seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5
with served_web() as url, chromium(*(int(v) for v in os.environ.get("WINDOW", "1920x1080").split("x"))) as driver:
    driver.get(url + "dravik.html")
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
    driver.find_element(By.CSS_SELECTOR, "#Options1 .menutitle").click()
    driver.find_element(By.ID, "ParticlesinaBox1").click()
    count = driver.find_element(By.ID, "SpinEdit1")
    count.clear()
    count.send_keys("101")
    driver.find_element(By.ID, "BtnQuit").click()
    driver.find_element(By.ID, "BtnStart").click()
    time.sleep(seconds)  # warm-up: the engine's optimised code and a settled step count
    first = driver.execute_script("return [performance.now(), window.dravik.state().time]")
    times = driver.execute_script(INTERVALS)
    last = driver.execute_script("return [performance.now(), window.dravik.state().time]")
    work = driver.execute_script("return window.dravik.frameWork()")
    intervals = [b - a for a, b in zip(times, times[1:])]
    median = statistics.median(intervals)
    print(f"frame interval: median {median:.2f} ms ({1000 / median:.1f} frames/s), "
          f"95th percentile {sorted(intervals)[int(0.95 * len(intervals))]:.2f} ms")
    print(f"work per frame (model and drawing): median {statistics.median(work):.2f} ms, max {max(work):.2f} ms")
    print(f"model steps per second in the page: {(last[1] - first[1]) / (last[0] - first[0]) * 1000:.0f}")
