"""The film page's controls in headless Chromium: every button sends its key, Space presses the
focused button, a timeline seek and Restart show what playing shows, a frame of two billion steps
leaves the page answering and can be paused and stopped, values the engine cannot run sensibly
are refused, warned or end the run in plain view, and the picture, the energy log and the
link saved from the page come back as they were."""
import os
import re
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from browser import chromium, served_web
from film_support import (BIN, canvas_digest, canvas_pixels, drawn_again, keys, open_live, page, read_png,
                          record_natively, wait)

# The controls by their words and the key each sends: the build's keys, and Restart's.
CONTROLS = [
    ("Play / pause", "w"), ("Next frame", "n"), ("Energy scale up", "V"), ("Energy scale down", "v"),
    ("Load scale up", "+"), ("Load scale down", "-"),
    ("Mean picture", "m"), ("Mean over 30, 100, 300 frames", "M"), ("Cells by shear", "l"), ("Smoothed load chart", "s"),
    ("Heat", "h"), ("Heat strongly", "H"), ("Cool", "k"), ("Cool strongly", "K"), ("Adiabatic", "a"),
    ("Thermostat on", "c"), ("Thermostat off", "C"),
    ("Strain control", "d"), ("Load control", "p"), ("Hold strain and load", "0"), ("Reverse loading", "u"),
    ("Fixed edge on", "f"), ("Fixed edge off", "F"), ("Strain edge on", "b"), ("Strain edge off", "B"),
    ("Apply the parameters", "r"),
]
LIVE_ONLY = {"h", "H", "k", "K", "a", "c", "C", "d", "p", "0", "u", "f", "F", "b", "B", "r"}
WINDOWS = ["anim", "ekin", "epot", "load"]


# [frame, K] of the live status line at every animation frame, until frame arguments[0].
SAMPLE_LIVE = """
const last = arguments[0], done = arguments[arguments.length - 1], samples = [];
function look() {
  const s = window.filmPage.shown.status;
  samples.push([s[0], s[3]]);
  if (s[0] >= last) done(samples); else requestAnimationFrame(look);
}
requestAnimationFrame(look);"""

# The live run's frames and the page's animation frames over arguments[0] ms.
COUNT_LIVE = """
const ms = arguments[0], done = arguments[arguments.length - 1];
const first = window.filmPage.shown.status[0], start = performance.now();
let refreshes = 0;
function look(t) {
  refreshes += 1;
  if (t - start < ms) requestAnimationFrame(look);
  else done([window.filmPage.shown.status[0] - first, refreshes]);
}
requestAnimationFrame(look);"""


def button(driver, words):
    """The control named `words`."""
    found = [b for b in driver.find_elements("css selector", "#controls button, #parameter-panel button")
             if b.find_element("css selector", "span").text == words]
    assert len(found) == 1, f"one button '{words}', found {len(found)}"
    return found[0]


def pictures(driver):
    drawn_again(driver)
    return {n: canvas_digest(driver, n) for n in WINDOWS if page(driver, f"!!document.getElementById('{n}')")}


def set_timeline(driver, frame):
    driver.execute_script("const t = document.getElementById('timeline'); t.value = arguments[0];"
                          "t.dispatchEvent(new Event('input'));", frame)
    wait(driver, f"window.filmPage.api.framesRead() === {frame + 1} && window.filmPage.pendingSeek === undefined", 60)


def pause_if_playing(driver):
    if not page(driver, "window.filmPage.api.paused()"):
        driver.execute_script("window.filmPage.api.key(119)")  # w


class FilmControls(unittest.TestCase):
    def test_each_button_sends_its_key_and_space_presses_it(self):
        with served_web() as url, chromium() as driver:
            driver.get(url + "film.html?film=quenby")
            wait(driver, "window.filmPage.opened && window.filmPage.framesRecorded > 5")
            for words, key in CONTROLS:
                with self.subTest(control=words):
                    if key in LIVE_ONLY and not page(driver, "window.filmPage.live"):
                        driver.find_element("id", "live").click()
                        wait(driver, "window.filmPage.live && window.filmPage.shown && window.filmPage.live")
                    b = button(driver, words)
                    self.assertEqual(b.find_element("css selector", "kbd").text, key, "the key beside the words")
                    sent = page(driver, "window.filmPage.keysSent.length")
                    b.click()
                    self.assertEqual(page(driver, f"window.filmPage.keysSent.slice({sent})"), [key])
            # The live run took them: heating, then the thermostat, then strain control, as the
            # status line says.
            driver.find_element("id", "live").click()
            wait(driver, "!window.filmPage.live")
            driver.find_element("id", "live").click()
            wait(driver, "window.filmPage.live && window.filmPage.shown && window.filmPage.shown.status[9] === 1")
            for words, said in [("Heat strongly", "heating"), ("Strain control", "strain control")]:
                button(driver, words).click()
                wait(driver, f"document.getElementById('status').textContent.includes('{said}')", 30)
            # Space on a focused button presses it; a letter typed into the panel stays there.
            play = button(driver, "Play / pause")
            driver.execute_script("arguments[0].focus()", play)
            sent = page(driver, "window.filmPage.keysSent.length")
            ActionChains(driver).send_keys(Keys.SPACE).perform()
            wait(driver, f"window.filmPage.keysSent.length === {sent + 1}", 10)
            self.assertEqual(page(driver, "window.filmPage.keysSent.at(-1)"), "w")
            wait(driver, "window.filmPage.shown.status[9] === 0", 30)
            panel = driver.find_element("id", "parameters")
            panel.click()
            sent = page(driver, "window.filmPage.keysSent.length")
            ActionChains(driver).send_keys("k").perform()
            self.assertEqual(page(driver, "window.filmPage.keysSent.length"), sent)
            self.assertTrue(page(driver, "document.getElementById('parameters').value.includes('k')"))
            # Back to the films.
            driver.execute_script("document.body.focus()")
            button(driver, "Back to the films").click()
            wait(driver, "location.pathname.endsWith('/index.html')", 30)

    def test_seek_and_restart_show_what_playing_shows(self):
        frame = 90
        with served_web() as url, chromium() as driver:
            driver.get(url + "film.html?film=quenby")
            wait(driver, f"window.filmPage.framesRecorded > {frame + 40}")
            # Played to beyond the frame, then back to it on the timeline.
            driver.execute_script("const p = window.filmPage; p.api.key(119);"
                                  f"for (let i = 0; i < {frame + 30}; ++i) p.playFrame(); p.api.key(119);")
            set_timeline(driver, frame)
            sought = pictures(driver)
            sought_status = page(driver, "document.getElementById('status').textContent")
            # Restart plays from the first frame; paused there and played to the frame.
            # (Looked at in the click's own task: the playback plays on from there at once.)
            restarted = driver.execute_script("arguments[0].click(); const p = window.filmPage;"
                                              "return [p.api.framesRead(), p.api.paused()];", button(driver, "Restart"))
            self.assertEqual(restarted, [1, 0], "frames read and paused after Restart")
            # Played as the animation loop plays, in one go, so that the loop adds no frame.
            driver.execute_script("const p = window.filmPage; p.api.seek(0);"
                                  f"for (let i = 0; i < {frame}; ++i) p.playFrame(); p.api.key(119);")
            played = pictures(driver)
            self.assertEqual(page(driver, "window.filmPage.api.framesRead()"), frame + 1)
            self.assertEqual(sought, played)
            self.assertEqual(page(driver, "document.getElementById('status').textContent"), sought_status)
            self.assertTrue(sought_status.startswith(f"Frame {frame} of "), sought_status)
            # A seek forward beyond the frames read so far reads on to it.
            set_timeline(driver, frame + 35)
            self.assertEqual(page(driver, "window.filmPage.shown.status[0]"), frame + 35)

    def test_run_live_by_keyboard_paced_with_whole_frame_temperatures(self):
        frames = 40
        with tempfile.TemporaryDirectory() as folder, served_web() as url, chromium() as driver:
            run = record_natively("pembly", folder, frames)
            with open(os.path.join(run, "energie.dat")) as f:
                logged = [float(line.split()[7]) for line in f]
            driver.get(url + "film.html?film=pembly")
            wait(driver, "window.filmPage.opened")
            # Space on Run live ticks it, Enter on a button presses it; neither goes to the engine.
            driver.execute_script("document.getElementById('live').focus()")
            keys(driver, Keys.SPACE)
            wait(driver, "window.filmPage.live && window.filmPage.shown && window.filmPage.shown === window.filmPage.liveSnapshot")
            driver.execute_script("arguments[0].focus()", button(driver, "Play / pause"))
            keys(driver, Keys.ENTER)
            wait(driver, "window.filmPage.shown.status[9] === 0", 30)
            self.assertEqual(page(driver, "window.filmPage.keysSent"), ["w"])
            # The status line's temperature is a whole frame's, whatever the worker's slices: the
            # recorder's at the same frame (another seed: each frame within 30 %, a frame's partial
            # sum is a multiple), and over the frames within a few percent.
            driver.set_script_timeout(300)
            samples = [(f, k) for f, k in driver.execute_async_script(SAMPLE_LIVE, frames - 1) if f >= 1]
            self.assertGreater(len(samples), 10)
            far = [(f, k, logged[f - 1]) for f, k in samples if abs(k / logged[f - 1] - 1) > 0.3]
            self.assertFalse(far, "frame, status line K, energie.dat K")
            shown = {f: k for f, k in samples}
            mean_shown = sum(shown.values()) / len(shown)
            mean_logged = sum(logged[f - 1] for f in shown) / len(shown)
            self.assertLess(abs(mean_shown / mean_logged - 1), 0.05, f"{mean_shown:.1f} K against {mean_logged:.1f} K")
            # Enter on Run live unticks it; Space on the timeline stays there.
            driver.execute_script("document.getElementById('live').focus()")
            keys(driver, Keys.ENTER)
            wait(driver, "!window.filmPage.live", 30)
            driver.execute_script("document.getElementById('timeline').focus()")
            keys(driver, Keys.SPACE)
            self.assertEqual(page(driver, "window.filmPage.keysSent"), ["w"])
            # quenby's frames take far less than a screen refresh: at most one a drawn frame.
            driver.get(url + "film.html?film=quenby")
            wait(driver, "window.filmPage.opened")
            driver.find_element("id", "live").click()
            wait(driver, "window.filmPage.live && window.filmPage.liveSnapshot")
            button(driver, "Play / pause").click()
            wait(driver, "window.filmPage.shown.status[9] === 0 && window.filmPage.shown.status[0] > 5", 30)
            frames, refreshes = driver.execute_async_script(COUNT_LIVE, 2000)
            self.assertGreater(frames, 0)
            self.assertLessEqual(frames, refreshes + 1, "simulated frames against animation frames")

    def test_values_the_engine_cannot_run_sensibly_are_refused_warned_or_end_the_run(self):
        # Each applied to a fresh live run of quenby (20 steps a frame), then played: refused
        # beside the panel with the desktop's words while the run goes on with the previous
        # values, taken with a word beside the panel, or taken and ending the run in plain view.
        refused = "; the previous parameters stay in force"
        target = ("parameter.dat: line 24: the thermostat target must be from 0 to below 2 (1 / the gain 0.5; beyond,"
                  " the thermostat overshoots more every frame until the temperature overflows), found ")
        cases = [  # line pattern, its replacement, what the panel says, how the run goes on
            (r"^(Zeitschritt.*\n)\S+", r"\g<1>0", "parameter.dat: line 10: dt must not be zero, found 0" + refused, "on"),
            (r"^(Schritte/Bild.*\n)\S+", r"\g<1>0",
             "parameter.dat: line 16: steps per frame must be at least 1, found 0" + refused, "on"),
            (r"^(g-g.*\n\S+ \S+ )\S+", r"\g<1>-1", "parameter.dat: line 4: the mass of 'g' atoms must be positive, found -1"
             + refused, "on"),
            (r"^(Thermostat.*\n\S+ )\S+", r"\g<1>1e308", target + "1e+308" + refused, "on"),
            (r"^(Thermostat.*\n\S+ )\S+", r"\g<1>2.5", target + "2.5" + refused, "on"),
            (r"^(Thermostat.*\n)\S+", r"\g<1>-0.5", "parameter.dat: line 24: the thermostat gain must be 0 or more (a "
             "negative gain drives the temperature away from its target), found -0.5" + refused, "on"),
            (r"^(Zeitschritt.*\n)\S+", r"\g<1>-0.01",
             "parameter.dat: line 10: dt is -0.01, below zero: time runs backwards from here; the run goes on", "backwards"),
            (r"^(Schrittgrenze.*\n)\S+", r"\g<1>1", "", "ended"),
            # A step of 5 blows the crystal apart at once: the run ends at its strain limit, or
            # stops where its numbers stop being finite.
            (r"^(Zeitschritt.*\n)\S+", r"\g<1>5", "", "stopped"),
        ]
        status = "window.filmPage.shown.status"
        with served_web() as url, chromium() as driver:
            open_live(driver, url, "quenby")
            original = page(driver, "document.getElementById('parameters').value")
            for pattern, replacement, said, outcome in cases:
                changed = re.sub(pattern, replacement, original, count=1, flags=re.M)
                self.assertNotEqual(changed, original, pattern)
                driver.execute_script("document.getElementById('parameters').value = arguments[0];", changed)
                driver.execute_script("window.applied = performance.now();")
                button(driver, "Apply the parameters").click()
                wait(driver, "window.filmPage.keysDone.some(([k, t]) => k === 'r' && t >= window.applied)", 30)
                self.assertEqual(page(driver, "document.getElementById('panel-message').textContent"), said, changed)
                button(driver, "Play / pause").click()
                if outcome in ("on", "backwards"):
                    wait(driver, f"{status}[9] === 0 && {status}[0] >= 3", 60)
                    first = page(driver, f"[{status}[0], {status}[1]]")
                    wait(driver, f"{status}[0] >= {first[0] + 3}", 60)
                    time_went = page(driver, f"{status}[1]") - first[1]
                    self.assertTrue(time_went < 0 if outcome == "backwards" else time_went > 0, (changed, time_went))
                    self.assertTrue(page(driver, "document.getElementById('status').textContent.endsWith(' running')"))
                else:
                    words = "has ended" if outcome == "ended" else "(has ended|no longer finite)"
                    stopped = (f"/{words}/.test(document.getElementById('message').textContent) &&"
                               "/ (ended|paused)$/.test(document.getElementById('status').textContent)")
                    wait(driver, stopped, 60)
                    time.sleep(1)  # and it stays said
                    self.assertTrue(page(driver, stopped), page(driver, "[document.getElementById('message')"
                                                                       ".textContent, document.getElementById('status').textContent]"))
                    if outcome == "ended":
                        self.assertEqual(page(driver, f"{status}[0]"), 1, "the first frame reaches the limit")
                # Restart: a fresh run of the film's own values.
                driver.execute_script("document.getElementById('parameters').value = arguments[0];", original)
                button(driver, "Restart").click()
                wait(driver, f"!window.filmPage.liveEnded && window.filmPage.liveSnapshot && {status}[0] === 0"
                             f" && {status}[9] === 1", 60)

    def test_mean_picture_after_a_seek_is_the_one_reached_by_playing(self):
        # Beyond the ring's 300 frames, so that the seek reads the frames before it again.
        frame = 420
        numbers = ("const s = window.filmPage.shown; return [Array.from(s.picture), Array.from(s.cells),"
                   " Array.from(s.pictureState)];")
        with served_web() as url, chromium() as driver:
            driver.get(url + "film.html?film=quenby")
            wait(driver, f"window.filmPage.framesRecorded > {frame + 40}", 120)
            for words in ["Mean picture", "Cells by shear"]:
                button(driver, words).click()
            driver.execute_script("const p = window.filmPage; p.api.key(119);"
                                  f"for (let i = 0; i < {frame + 30}; ++i) p.playFrame(); p.api.key(119);")
            set_timeline(driver, frame)
            sought = pictures(driver)
            sought_numbers = driver.execute_script(numbers)
            self.assertEqual(sought_numbers[2][:4], [1, 300, 300, 1], "mean of 300 frames and cells on")
            self.assertGreater(sought_numbers[1][0], 0, "the cells are drawn")
            # Played from the first frame to it, as the animation loop plays.
            driver.execute_script("const p = window.filmPage; p.api.seek(0); p.api.key(119);"
                                  f"for (let i = 0; i < {frame}; ++i) p.playFrame(); p.api.key(119);")
            played = pictures(driver)
            self.assertEqual(page(driver, "window.filmPage.api.framesRead()"), frame + 1)
            self.assertEqual(driver.execute_script(numbers), sought_numbers)
            self.assertEqual(sought, played)
            # The mean is not the frame itself.
            button(driver, "Mean picture").click()
            drawn_again(driver)
            self.assertNotEqual(driver.execute_script(numbers)[0], sought_numbers[0])
            # A seek with the mean off leaves its frames unread until the mean is switched on;
            # then it is the one reached by playing.
            set_timeline(driver, frame - 10)
            set_timeline(driver, frame)
            button(driver, "Mean picture").click()
            self.assertEqual(pictures(driver), played)
            self.assertEqual(driver.execute_script(numbers), sought_numbers)

    def test_two_billion_steps_per_frame_leave_the_page_answering(self):
        with served_web() as url, chromium() as driver:
            open_live(driver, url, "pembly")
            driver.execute_script("const t = document.getElementById('parameters');"
                                  "t.value = t.value.replace(/^20$/m, '2000000000');")
            self.assertIn("2000000000", page(driver, "document.getElementById('parameters').value"))
            button(driver, "Apply the parameters").click()
            wait(driver, "window.filmPage.keysSent.at(-1) === 'r'")
            button(driver, "Play / pause").click()
            wait(driver, "!document.getElementById('frame-progress').hidden", 30)
            # The page answers: a button's key is taken within a second, timed in the page, and the
            # frame's steps go on.
            for words, key in [("Energy scale up", "V"), ("Energy scale down", "v")]:
                b = button(driver, words)
                driver.execute_script("window.clicked = performance.now(); arguments[0].click();", b)
                wait(driver, f"window.filmPage.keysDone.some(([k, t]) => k === '{key}' && t >= window.clicked)", 30)
                taken = page(driver, f"window.filmPage.keysDone.findLast(([k]) => k === '{key}')[1] - window.clicked")
                self.assertLess(taken, 1000, f"{words} taken after {taken:.0f} ms")
            done = page(driver, "window.filmPage.shown.stepsDone")
            wait(driver, f"window.filmPage.shown.stepsDone > {done}", 10)
            # The status line shows the last whole frame's temperature, not the frame's sum so far.
            kelvin = page(driver, "window.filmPage.shown.status[3]")
            self.assertLess(kelvin, 1000, "the status line's temperature in the middle of a frame")
            # Pause in the middle of the frame: its steps stand still.
            button(driver, "Play / pause").click()
            wait(driver, "document.getElementById('frame-progress-text').textContent.includes('(paused)')", 10)
            done = page(driver, "window.filmPage.shown.stepsDone")
            time.sleep(0.5)
            self.assertEqual(page(driver, "window.filmPage.shown.stepsDone"), done)
            # Stop gives the frame up; twenty steps a frame play again.
            driver.find_element("id", "stop-frame").click()
            wait(driver, "window.filmPage.shown.stepsDone === 0 && document.getElementById('frame-progress').hidden", 10)
            self.assertTrue(page(driver, "window.filmPage.shown.status[0] === 0"))
            driver.execute_script("const t = document.getElementById('parameters');"
                                  "t.value = t.value.replace(/^2000000000$/m, '20');")
            button(driver, "Apply the parameters").click()
            button(driver, "Play / pause").click()
            wait(driver, "window.filmPage.shown.status[0] > 3", 60)

    def test_picture_energy_log_and_link_round_trip(self):
        frame = 40
        with tempfile.TemporaryDirectory() as folder, served_web() as url, chromium() as driver:
            downloads = os.path.join(folder, "downloads")
            os.makedirs(downloads)
            driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
            driver.get(url + "film.html?film=quenby")
            wait(driver, "window.filmPage.recordingDone", 300)
            set_timeline(driver, frame)
            drawn_again(driver)
            # The picture: each window's canvas, pixel for pixel, where the page shows it.
            driver.find_element("id", "save-png").click()
            png = os.path.join(downloads, f"quenby-frame-{frame}.png")
            wait_for_file(png)
            width, height, saved = read_png(png)
            self.assertEqual([width, height], page(driver, "[window.filmPage.lastPicture.width,"
                                                           " window.filmPage.lastPicture.height]"))
            for name, x, y in page(driver, "window.filmPage.lastPicture.parts"):
                cw, ch, canvas = canvas_pixels(driver, name)
                for py in range(0, ch, 7):
                    for px in range(0, cw, 7):
                        self.assertEqual(saved(x + px, y + py), canvas(px, py), f"{name} at {px}, {py}")
            # The energy log: filmexport's CSV of the same film recorded natively.
            driver.find_element("id", "save-csv").click()
            csv = os.path.join(downloads, "quenby-energie.csv")
            wait_for_file(csv)
            frames = page(driver, "window.filmPage.framesTotal")
            run = record_natively("quenby", folder, frames)
            exported = os.path.join(folder, "native.csv")
            subprocess.run([os.path.join(BIN, "filmexport"), "--csv", exported, run], check=True, capture_output=True)
            with open(csv, "rb") as a, open(exported, "rb") as b:
                self.assertEqual(a.read(), b.read())
            # The link opens the film at the frame, showing the same picture.
            link = page(driver, "document.getElementById('link').value")
            self.assertTrue(link.endswith(f"film.html?film=quenby&frame={frame}"), link)
            before = canvas_digest(driver, "anim")
            driver.get(link)
            wait(driver, f"window.filmPage.shown && window.filmPage.shown.status[0] === {frame}", 60)
            drawn_again(driver)
            self.assertEqual(canvas_digest(driver, "anim"), before)
            # The end of the film says so, with a Restart that plays it again from the start.
            self.assertTrue(page(driver, "document.getElementById('film-end').hidden"))
            set_timeline(driver, frames - 1)
            button(driver, "Play / pause").click()
            wait(driver, "!document.getElementById('film-end').hidden", 30)
            self.assertIn("End of film", page(driver, "document.getElementById('film-end').textContent"))
            driver.find_element("id", "restart-end").click()
            wait(driver, "document.getElementById('film-end').hidden && !window.filmPage.api.paused()"
                         " && window.filmPage.api.framesRead() < 100", 30)


    def test_a_damaged_frame_is_said_in_plain_view_while_it_is_shown(self):
        with served_web() as url, chromium() as driver:
            driver.get(url + "film.html?film=marlo")
            wait(driver, "window.filmPage.recordingDone && window.filmPage.kept", 300)
            # The film kept in the browser, cut to five frames, the third with an atom line
            # damaged (marlo: 41 atoms, 43 lines a frame).
            driver.set_script_timeout(60)
            driver.execute_async_script("""
                const done = arguments[arguments.length - 1], p = window.filmPage;
                const text = new TextDecoder().decode(p.engine.FS.readFile(p.folder + '/film.dat'));
                const lines = text.split('\\n').slice(0, 5 * 43);
                lines[2 * 43 + 5] = '1.0 oops g';
                const film = new TextEncoder().encode(lines.join('\\n') + '\\n');
                // The energy log's lines of the five frames: a frame is whole only with its line.
                const log = new TextDecoder().decode(p.engine.FS.readFile(p.folder + '/energie.dat'));
                const energy = new TextEncoder().encode(log.split('\\n').slice(0, 5).join('\\n') + '\\n');
                import('./film_store.js').then((m) => m.keepFilm(p.name, p.identity, film, energy, 5))
                  .then(done);""")
            driver.refresh()
            wait(driver, "window.filmPage.opened && window.filmPage.fromStore", 60)
            self.assertTrue(page(driver, "document.getElementById('message').hidden"))
            button(driver, "Play / pause").click()
            wait(driver, "!document.getElementById('message').hidden", 30)
            said = page(driver, "document.getElementById('message').textContent")
            self.assertIn("film.dat: line 92", said)
            self.assertIn("playback stops there", said)
            # Gone with its cause: back at the first frame, the film is whole again.
            set_timeline(driver, 0)
            wait(driver, "document.getElementById('message').hidden", 30)


def wait_for_file(path, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload") and os.path.getsize(path) > 0:
            return
        time.sleep(0.1)
    raise AssertionError(f"{path} was not saved")


if __name__ == "__main__":
    unittest.main(verbosity=2)
