"""The film page in headless Chromium: every film streams from its recording in the browser
(byte for byte filmrec's), plays, answers keys and draws its atoms where the desktop build draws
them; a live run heats; a damaged input shows the desktop's refusal."""
import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest

from browser import chromium, served_web
from film_support import (BIN, FILMS, canvas_pixels, drawn_again, keys, open_live, page, read_png, record_natively,
                          wait)

# The frame whose picture is compared with the desktop's, counted from 0.
COMPARED_FRAME = 30


def dot_centre(pixel, width, height, x, y, colour, reach=4):
    """Centroid of the pixels of exactly `colour` within `reach` pixels of (x, y), or None."""
    sx = sy = n = 0
    for py in range(int(y) - reach, int(y) + reach + 1):
        for px in range(int(x) - reach, int(x) + reach + 1):
            if 0 <= px < width and 0 <= py < height and pixel(px, py) == colour:
                sx, sy, n = sx + px + 0.5, sy + py + 0.5, n + 1
    return (sx / n, sy / n) if n else None


def desktop_picture(film, folder):
    """The desktop build's picture of COMPARED_FRAME: recorded natively, rendered by filmvideo."""
    run = record_natively(film, folder, COMPARED_FRAME + 1)
    png = os.path.join(folder, film + "-png")
    subprocess.run([os.path.join(BIN, "filmvideo"), "--build", film, "--from", str(COMPARED_FRAME), "--to",
                    str(COMPARED_FRAME + 1), run, png], check=True, capture_output=True)
    with open(os.path.join(run, "film.dat"), "rb") as f:
        film_bytes = f.read()
    return read_png(os.path.join(png, "000000.png")), film_bytes


def streamed_film_digest(driver, length):
    """SHA-256 of the first `length` bytes of the film the page received from its worker."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const p = window.filmPage;"
        "const bytes = p.engine.FS.readFile(p.folder + '/film.dat').slice(0, arguments[0]);"
        "crypto.subtle.digest('SHA-256', bytes).then((d) => done(Array.from(new Uint8Array(d))"
        ".map((b) => b.toString(16).padStart(2, '0')).join('')));", length)


def atoms(driver):
    """Per atom: its place on the canvas and its colour as 0..255 integers, from the page's picture."""
    p = page(driver, "Array.from(window.filmPage.picture)")
    out = []
    for i in range(int(p[0])):
        x, y, r, g, b = p[27 + 5 * i:32 + 5 * i]
        out.append((x, y, (round(r * 255), round(g * 255), round(b * 255))))
    cell = [p[17 + 2 * k:19 + 2 * k] for k in range(4)]
    return out, cell


class FilmPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.desktop = {film: desktop_picture(film, cls.temp.name) for film in FILMS}

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_each_film_plays_as_the_desktop_draws_it(self):
        with served_web() as url, chromium() as driver:
            for film in FILMS:
                with self.subTest(film=film):
                    driver.get(url + "film.html?film=" + film)
                    wait(driver, "window.filmPage.opened && window.filmPage.drawn > 2")
                    self.assertEqual(page(driver, "window.filmPage.labels[0]"), "Pause")
                    self.assertEqual(page(driver, "window.filmPage.api.framesRead()"), 1)
                    self.assertEqual(page(driver, "document.getElementById('load') !== null"), film == "quenby")
                    # The frame the desktop picture shows, reached with 'n' once it is recorded.
                    wait(driver, f"window.filmPage.framesRecorded > {COMPARED_FRAME}")
                    (dw, dh, desk), native_film = self.desktop[film]
                    # The film recorded in the browser and streamed to the page is filmrec's,
                    # recorded by the threaded engine: scripts/web.sh isolates the page.
                    self.assertTrue(page(driver, "self.crossOriginIsolated"))
                    self.assertEqual(streamed_film_digest(driver, len(native_film)),
                                     hashlib.sha256(native_film).hexdigest())
                    keys(driver, "n" * COMPARED_FRAME)
                    # A quarter of the desktop's pace, which the recorder of every film outruns:
                    # the film plays at once.
                    driver.execute_script("const s = document.getElementById('speed'); s.value = '0.25';"
                                          "s.dispatchEvent(new Event('change'));")
                    wait(driver, f"window.filmPage.api.framesRead() === {COMPARED_FRAME + 1}")
                    # A paused page draws only when asked: the picture of the frame now read.
                    drawn_again(driver)
                    # The page draws k canvas pixels per pixel of the desktop's window, as many
                    # as the canvas covers on the screen: the desktop's picture scaled by k.
                    k = page(driver, "window.filmPage.pixelScale")
                    listed, cell = atoms(driver)
                    cw, ch, canvas = canvas_pixels(driver, "anim")
                    self.assertEqual((cw, ch), (round(page(driver, "window.filmPage.api.width()") * k),
                                                round(page(driver, "window.filmPage.api.height()") * k)))
                    on_cell = {(round(x), round(y)) for x, y in cell}
                    for x, y, colour in listed:
                        if (round(x), round(y)) in on_cell:
                            continue  # the marked cell's outline is drawn over its corner atoms
                        a = dot_centre(desk, dw, dh, x, y, colour)
                        b = dot_centre(canvas, cw, ch, x * k, y * k, colour, max(4, round(4 * k)))
                        self.assertTrue(a and b, f"{film}: no dot of {colour} at {x:.1f}, {y:.1f}")
                        self.assertEqual(desk(int(x), int(y)), colour, f"desktop colour at {x:.1f}, {y:.1f}")
                        self.assertEqual(canvas(int(x * k), int(y * k)), colour, f"page colour at {x:.1f}, {y:.1f}")
                        # Within a pixel of the coarser of the two pictures.
                        self.assertLessEqual(max(abs(a[0] - b[0] / k), abs(a[1] - b[1] / k)), max(1.0, 1 / k),
                                             f"{film}: dot at {a} on the desktop, {b} on the page at {k:.3f}")
                    # Labels: the temperature label is drawn in the frame's colour above the box.
                    frame_colour = tuple(round(v * 255) for v in page(driver, "window.filmPage.picture.slice(2, 5)"))
                    lx, ly = page(driver, "Array.from(window.filmPage.picture.slice(13, 15))")
                    label = [canvas(int(lx * k) + dx, int(ly * k) - dy) for dx in range(0, round(50 * k))
                             for dy in range(1, round(12 * k))]
                    self.assertIn(frame_colour, label)
                    # Playing on: 'w' plays, frames advance, the kinetic energy chart fills.
                    keys(driver, "w")
                    # On a first visit Play may wait for the recorder to be far enough ahead.
                    wait(driver, f"window.filmPage.api.framesRead() > {COMPARED_FRAME + 5}", 300)
                    self.assertNotEqual(page(driver, "window.filmPage.labels[0]"), "Pause")
                    keys(driver, "w")
                    wait(driver, "window.filmPage.labels[0] === 'Pause'")
                    ew, eh, ekin = canvas_pixels(driver, "ekin")
                    self.assertTrue(any(ekin(x, y)[0] > 200 and ekin(x, y)[1] < 60 for x in range(0, round(60 * k))
                                        for y in range(0, eh)), "the kinetic energy's red curve")
                    # 'V' scales the energy charts up tenfold, as on the desktop.
                    y_before = self.chart_spread(driver)
                    keys(driver, "V")
                    wait(driver, f"Math.abs({self.chart_spread_js()} / {y_before} - 10) < 1e-6")

    @staticmethod
    def chart_spread_js():
        return ("(() => { const p = window.filmPage, M = p.engine; const q = p.api.chart(0);"
                " const n = p.api.chartPoints(); const ys = M.HEAPF64.subarray((q >> 3), (q >> 3) + 2 * n)"
                ".filter((v, i) => i % 2 === 1); return Math.max(...ys) - Math.min(...ys); })()")

    def chart_spread(self, driver):
        return page(driver, self.chart_spread_js())

    def test_live_run_heats(self):
        with served_web() as url, chromium() as driver:
            open_live(driver, url, "marlo")
            self.assertEqual(page(driver, "window.filmPage.labels"), ["Pause", "Temperature-Control"])
            # 'r' applies the panel's parameters (here before the heating, which may end the run at its
            # strain limit); a damaged value is refused with the file's line
            # beside the panel, and the message goes once the panel is applied without fault.
            driver.execute_script("const t = document.getElementById('parameters');"
                                  "window.sound = t.value; t.value = t.value.replace('0.01', 'zero');")
            driver.find_element("css selector", "button[data-key='r']").click()
            wait(driver, "document.getElementById('panel-message').textContent.includes('parameter.dat')")
            self.assertIn("the previous parameters stay in force",
                          page(driver, "document.getElementById('panel-message').textContent"))
            self.assertTrue(page(driver, "(() => { const r = document.getElementById('panel-message')"
                                         ".getBoundingClientRect(), t = document.getElementById('parameters')"
                                         ".getBoundingClientRect(); return Math.abs(r.top - t.bottom) < 200; })()"),
                            "the message stands beside the panel")
            driver.execute_script("document.getElementById('parameters').value = window.sound;")
            driver.find_element("css selector", "button[data-key='r']").click()
            wait(driver, "document.getElementById('panel-message').textContent === ''")
            keys(driver, "wH")
            wait(driver, "window.filmPage.labels[0] === 'Heating On'")
            _, _, anim = canvas_pixels(driver, "anim")
            k = page(driver, "window.filmPage.pixelScale")
            corner = [v * k for v in page(driver, "Array.from(window.filmPage.picture.slice(5, 7))")]
            # The frame is red while heating.
            self.assertIn((255, 0, 0), [anim(int(corner[0]) + dx, int(corner[1]) + dy)
                                        for dx in range(-1, 2) for dy in range(-1, 2)])
            wait(driver, "window.filmPage.shown.counts[0] > 150")
            # Heating: the chart's last point lies above its first one (the reference).
            ys = page(driver, "Array.from(window.filmPage.shown.points[0]).filter((v, i) => i % 2 === 1)")
            self.assertGreater(ys[-1], ys[0])
            self.assertIn("heating", page(driver, "document.getElementById('status').textContent"))

    def test_windows_fit_a_laptop_and_fill_a_projector(self):
        titles = ["Animation", "Mean Kinetic Energy vs. Time", "Mean Potential Energy vs. Time"]
        with served_web() as url, chromium() as driver:
            for width, height in [(1280, 800), (1920, 1080)]:
                driver.set_window_size(width, height)
                wait(driver, f"window.innerWidth === {width}", 30)
                for film in FILMS:
                    with self.subTest(film=film, screen=f"{width}x{height}"):
                        driver.get(url + "film.html?film=" + film)
                        wait(driver, "window.filmPage.opened && window.filmPage.drawn > 2")
                        shown = driver.execute_script("""return [...document.querySelectorAll('#windows .window')].map(w => {
                            const r = w.getBoundingClientRect(), c = w.querySelector('canvas');
                            const cr = c.getBoundingClientRect();
                            return {title: w.querySelector('.titlebar').textContent, left: r.left, top: r.top,
                                    right: r.right, bottom: r.bottom, canvas: [c.width, c.height],
                                    shown: [cr.width * devicePixelRatio, cr.height * devicePixelRatio]}; })""")
                        inner = page(driver, "[window.innerWidth, window.innerHeight]")
                        self.assertEqual([w["title"] for w in shown],
                                         titles + (["Load vs. Deformation"] if film == "quenby" else []))
                        # Labels large enough to read (11 CSS pixels), which a screen too low for
                        # all the windows at that size gives by scrolling.
                        self.assertGreaterEqual(page(driver, "window.filmPage.layout.places.anim.s") * 18, 11 - 1e-9)
                        scrolled = page(driver, "document.documentElement.scrollHeight")
                        for w in shown:
                            # Every window across the screen's width, within the page's height,
                            # its canvas one pixel per screen pixel.
                            self.assertTrue(0 <= w["left"] and w["right"] <= inner[0] and 0 <= w["top"]
                                            and w["bottom"] <= scrolled, f"{w['title']} at {w} off {inner}")
                            self.assertLessEqual(max(abs(a - b) for a, b in zip(w["canvas"], w["shown"])), 0.5, w)
                        for i, a in enumerate(shown):
                            for b in shown[i + 1:]:
                                self.assertTrue(a["right"] <= b["left"] or b["right"] <= a["left"] or
                                                a["bottom"] <= b["top"] or b["bottom"] <= a["top"],
                                                f"{a['title']} and {b['title']} overlap")
                        # Filled: the windows reach across the screen's width or down its height.
                        extent = (max(w["right"] for w in shown) - min(w["left"] for w in shown),
                                  max(w["bottom"] for w in shown))
                        self.assertTrue(extent[0] > 0.9 * inner[0] or extent[1] > 0.9 * inner[1],
                                        f"windows over {extent} of {inner}")
            # Help opens the film page's own help.
            driver.find_element("id", "help").click()
            wait(driver, "document.querySelector('dialog.help-panel').open", 30)
            wait(driver, "document.querySelector('.help-page').contentWindow.location.pathname"
                         ".endsWith('/help/web/film_page.html')", 30)
            # The page's keys do not reach the film while the help shows.
            keys(driver, "w")
            drawn_again(driver)
            self.assertEqual(page(driver, "window.filmPage.labels[0]"), "Pause")
            self.assertTrue(page(driver, "window.filmPage.api.paused()"))

    def test_damaged_input_shows_the_refusal(self):
        def damage_line(path):
            with open(path, "r+") as f:
                lines = f.readlines()
                lines[5] = "2 r oops -6.654000\n"
                f.seek(0)
                f.truncate()
                f.writelines(lines)

        cases = [("nullage.dat", damage_line), ("lager.dat", os.remove), ("parameter.dat", os.remove)]
        with tempfile.TemporaryDirectory() as folder, chromium() as driver:
            for file, damage in cases:
                with self.subTest(file=file):
                    web = os.path.join(folder, file)
                    shutil.copytree(os.environ["WEB_DIR"], web)
                    damage(os.path.join(web, "films", "tovik", file))
                    with served_web(web) as url:
                        driver.get(url + "film.html?film=tovik")
                        wait(driver, "document.getElementById('message').textContent !== ''", 60)
                        text = page(driver, "document.getElementById('message').textContent")
                        desktop = subprocess.run([os.path.join(BIN, "tovik")],
                                                 cwd=os.path.join(web, "films", "tovik"), capture_output=True,
                                                 text=True)
                        self.assertEqual(desktop.returncode, 1)
                        self.assertIn(file, text)
                        self.assertEqual(text, desktop.stderr.strip())
                        self.assertFalse(page(driver, "window.filmPage.opened"))

if __name__ == "__main__":
    unittest.main(verbosity=2)
