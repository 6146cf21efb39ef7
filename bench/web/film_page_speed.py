"""The film page's speed in headless Chromium, film by film, in a fresh browser profile:
- first visit: time from the page's start to its first frame, and, Play pressed at once, to the
  first frame played (the page records ahead until the film can play to its end without waiting);
- playback while the film is still being recorded and after: film frames per second, animation
  frames waiting for the recorder;
- a later visit (the film kept in the browser): time to the first frame, median of REPEAT visits;
- a later visit by a link to the film's last frame (&frame=): time to that frame with its charts,
  median of REPEAT visits, and the longest task of the page meanwhile;
- a live run of each of LIVE_FILMS: simulated frames per second and long tasks (over 50 ms) of
  the page;
- beside the link's and the live run's figures, the browser's processor time meanwhile (its
  processes' user + system time), which tells the page's own work from a busy machine's waiting;
- a paused page: its share of a core (the renderer's task time over wall time);
- memory held for the film: the film's bytes in the page, the page's JavaScript heap, whether a
  recorder is still alive.
Run by hand with the system's Python:
  WEB_DIR=build/web /usr/bin/python3 bench/web/film_page_speed.py [FILM ...]
REPEAT (5), SECONDS (5, each fps window), LIVE_FILMS ("pembly quenby") in the environment.
The machine this runs on may be shared: compare figures taken in one run."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "web", "tests"))
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

from browser import chromium, served_web  # noqa: E402

REPEAT = int(os.environ.get("REPEAT", "5"))
SECONDS = float(os.environ.get("SECONDS", "5"))
LIVE_FILMS = os.environ.get("LIVE_FILMS", "pembly quenby").split()

# Film frames and animation frames over a window of time, in the page.
PLAYING = """
const seconds = arguments[0], done = arguments[arguments.length - 1];
const p = window.filmPage, times = [];
const first = p.live ? p.shown.status[0] : p.api.framesRead(), waited = p.waited, start = performance.now();
function frame(t) {
  times.push(t);
  if (t - start < seconds * 1000) { requestAnimationFrame(frame); return; }
  const frames = (p.live ? p.shown.status[0] : p.api.framesRead()) - first;
  done({ times, frames, waited: p.waited - waited, recorded: p.framesRecorded });
}
requestAnimationFrame(frame);"""


def browser_cpu(driver):
    """Processor seconds (user + system) that the browser's processes (the driver's descendants:
    the browser, its renderers with their workers, its GPU and network services) have used so
    far, for the page's own share of a wall time on a busy machine."""
    parents, ticks = {}, {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(pid)] = int(fields[1])
        ticks[int(pid)] = int(fields[11]) + int(fields[12])
    root, total = driver.service.process.pid, 0
    for pid in ticks:
        p = pid
        while p in parents and p != root:
            p = parents[p]
        if p == root and pid != root:
            total += ticks[pid]
    return total / os.sysconf("SC_CLK_TCK")


def state(driver, expression):
    return driver.execute_script("return " + expression)


def wait(driver, expression, seconds):
    WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: state(d, expression))


def playing(driver):
    driver.set_script_timeout(SECONDS + 60)
    r = driver.execute_async_script(PLAYING, SECONDS)
    intervals = sorted(b - a for a, b in zip(r["times"], r["times"][1:]))
    span = (r["times"][-1] - r["times"][0]) / 1000
    return (f"{r['frames'] / span:5.1f} film frames/s, animation frame interval median "
            f"{statistics.median(intervals):.1f} ms, 95th percentile {intervals[int(0.95 * len(intervals))]:.1f} ms, "
            f"{r['waited']} waits for the recorder")


def play(driver):
    driver.execute_script("const p = window.filmPage; if (p.api.paused()) p.api.key(119); p.redraw();")


def pause(driver):
    driver.execute_script("const p = window.filmPage; if (!p.api.paused()) p.api.key(119); p.redraw();")


def first_visit(driver, url, film):
    driver.get(url + "film.html?film=" + film)
    wait(driver, "window.filmPage && window.filmPage.firstDrawnAt", 300)
    play(driver)
    first = state(driver, "window.filmPage.firstDrawnAt")
    print(f"{film}: first visit, first frame after {first / 1000:.2f} s", flush=True)
    wait(driver, "window.filmPage.firstPlayedAt", 1800)
    p = state(driver, "[window.filmPage.firstPlayedAt, window.filmPage.framesRecorded, window.filmPage.framesTotal]")
    print(f"{film}: Play pressed at the first frame: playing after {p[0] / 1000:.2f} s, "
          f"with {p[1]} of {p[2]} frames recorded", flush=True)
    if not state(driver, "window.filmPage.recordingDone"):
        print(f"{film}: during the recording: {playing(driver)}", flush=True)
    started = time.monotonic()
    wait(driver, "window.filmPage.recordingDone", 1800)
    print(f"{film}: recorded {time.monotonic() - started:.1f} s later", flush=True)
    driver.execute_script("window.filmPage.api.seek(0);")
    play(driver)
    print(f"{film}: after the recording:  {playing(driver)}", flush=True)
    wait(driver, "window.filmPage.kept === true", 120)
    started = time.monotonic()
    wait(driver, "window.filmPage.indexKept === true", 600)
    print(f"{film}: frame index kept {time.monotonic() - started:.1f} s after the film", flush=True)


LONG_TASKS = ("window.longTasks = []; new PerformanceObserver((l) => window.longTasks.push("
              "...l.getEntries().map((e) => e.duration))).observe({ type: 'longtask', buffered: true });")


def link_to_last_frame(driver, url, film):
    last = state(driver, "window.filmPage.framesTotal") - 1
    times, seeks, cpu, longest = [], [], [], 0
    for _ in range(REPEAT):
        driver.get("about:blank")
        before = browser_cpu(driver)
        driver.get(url + f"film.html?film={film}&frame={last}")
        driver.execute_script(LONG_TASKS)
        wait(driver, f"window.filmPage && window.filmPage.shown && window.filmPage.shown.status[0] === {last}", 120)
        cpu.append(browser_cpu(driver) - before)
        times.append(state(driver, "window.filmPage.firstDrawnAt") / 1000)
        seeks.append(state(driver, "window.filmPage.timing.linkSeek"))
        longest = max(longest, max(state(driver, "window.longTasks") or [0]))
    print(f"{film}: later visit by a link to the last frame ({last}): shown after {statistics.median(times):.2f} s "
          f"(median of {REPEAT}: {', '.join(f'{t:.2f}' for t in times)}), of which the seek "
          f"{statistics.median(seeks):.0f} ms; longest task {longest:.0f} ms; the browser's processor time "
          f"meanwhile {statistics.median(cpu):.2f} s (median)", flush=True)


def later_visits(driver, url, film):
    times = []
    for _ in range(REPEAT):
        driver.get("about:blank")
        driver.get(url + "film.html?film=" + film)
        wait(driver, "window.filmPage && window.filmPage.firstDrawnAt", 60)
        assert state(driver, "window.filmPage.fromStore && window.filmPage.recorder === null")
        times.append(state(driver, "window.filmPage.firstDrawnAt") / 1000)
    timing = state(driver, "window.filmPage.timing")
    print(f"{film}: later visit, first frame after {statistics.median(times):.2f} s "
          f"(median of {REPEAT}: {', '.join(f'{t:.2f}' for t in times)}; the last: inputs "
          f"{timing['inputs'] / 1000:.2f} s, engine {timing['engine'] / 1000:.2f} s, "
          f"film from the store {timing['store'] / 1000:.2f} s)", flush=True)


def paused_cpu(driver, film):
    pause(driver)
    time.sleep(1)
    driver.execute_cdp_cmd("Performance.enable", {})

    def task_seconds():
        metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

    before, started = task_seconds(), time.monotonic()
    drawn = state(driver, "window.filmPage.drawn")
    time.sleep(SECONDS)
    share = (task_seconds() - before) / (time.monotonic() - started)
    print(f"{film}: paused page: {100 * share:.2f} % of a core, "
          f"{state(driver, 'window.filmPage.drawn') - drawn} redraws in {SECONDS:.0f} s", flush=True)


def memory(driver, film):
    film_bytes, room, heap, engine = state(driver, """(() => {
        const p = window.filmPage, node = p.engine.FS.lookupPath(p.folder + '/film.dat').node;
        return [node.usedBytes, node.contents.byteLength, performance.memory ? performance.memory.usedJSHeapSize : 0,
                p.engine.HEAP8.length]; })()""")
    print(f"{film}: film of {film_bytes / 1e6:.1f} MB held once in the page ({room / 1e6:.1f} MB reserved), "
          f"page JavaScript heap {heap / 1e6:.1f} MB, engine memory {engine / 1e6:.1f} MB, "
          f"recorder alive: {state(driver, 'window.filmPage.recorder !== null')}", flush=True)


def live(driver, url, film):
    driver.get(url + "film.html?film=" + film)
    wait(driver, "window.filmPage && window.filmPage.opened", 120)
    driver.execute_script(LONG_TASKS)
    driver.find_element("id", "live").click()
    wait(driver, "window.filmPage.live && window.filmPage.shown && window.filmPage.liveSnapshot", 60)
    driver.execute_script("window.filmPage.liveRun.worker.postMessage({ type: 'key', key: 'w' });")
    wait(driver, "window.filmPage.shown.status[9] === 0", 30)
    time.sleep(1)
    driver.execute_script("window.longTasks.length = 0;")
    before, started, frame = browser_cpu(driver), time.monotonic(), state(driver, "window.filmPage.shown.status[0]")
    figures = playing(driver).replace('film frames/s', 'simulated frames/s')
    cpu, wall = browser_cpu(driver) - before, time.monotonic() - started
    frames = state(driver, "window.filmPage.shown.status[0]") - frame
    print(f"{film} live: {figures}, long tasks: {state(driver, 'window.longTasks.length')} "
          f"(longest {max(state(driver, 'window.longTasks') or [0]):.0f} ms); the browser's processor time "
          f"{cpu / wall:.2f} s a second, {1000 * cpu / max(frames, 1):.1f} ms a frame", flush=True)


films = sys.argv[1:] or ["quenby", "marlo", "sadrel", "tovik", "pembly"]
with served_web() as url, chromium() as driver:
    for film in films:
        first_visit(driver, url, film)
        later_visits(driver, url, film)
        link_to_last_frame(driver, url, film)
        driver.execute_script("window.filmPage.api.seek(0);")
        play(driver)
        print(f"{film}: later visit playing: {playing(driver)}", flush=True)
        paused_cpu(driver, film)
        memory(driver, film)
    for film in LIVE_FILMS:
        live(driver, url, film)
