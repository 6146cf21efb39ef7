"""A film recorded once in the browser is kept: a second visit of pembly, the largest film,
plays from the store at once and records nothing; a link to its last frame shows
that frame with the charts that playing there draws, point for point, and one past the end says
so; a changed recipe records anew."""
import os
import shutil
import tempfile
import unittest

from browser import chromium, served_web
from film_support import drawn_again, page, wait

# The charts' points of the picture shown.
POINTS = "JSON.stringify(window.filmPage.shown.points.map((p) => Array.from(p)))"


class FilmStore(unittest.TestCase):
    def test_second_visit_plays_at_once_without_recording(self):
        with tempfile.TemporaryDirectory() as folder, chromium() as driver:
            web = os.path.join(folder, "web")
            shutil.copytree(os.environ["WEB_DIR"], web)
            with served_web(web) as url:
                driver.get(url + "film.html?film=pembly")
                wait(driver, "window.filmPage.kept === true", 900)
                total = page(driver, "window.filmPage.framesTotal")
                # Second visit: from the store, no worker, and Play plays on from its first frame
                # (how soon it shows is bench/web/film_page_speed.py's figure: a shared machine
                # makes any limit here flaky).
                driver.get("about:blank")
                driver.get(url + "film.html?film=pembly")
                wait(driver, "window.filmPage && window.filmPage.opened", 30)
                driver.execute_script("const p = window.filmPage; p.api.key(119); p.redraw();")
                wait(driver, "window.filmPage.api.framesRead() > 5", 30)
                self.assertTrue(page(driver, "window.filmPage.fromStore && window.filmPage.recorder === null"))
                self.assertEqual(page(driver, "window.filmPage.framesRecorded"), total)
                # The frame index is kept with the film: a link to the last frame goes there
                # without reading the film up to it, and shows what playing there shows.
                wait(driver, "window.filmPage.indexKept === true", 300)
                driver.get("about:blank")
                driver.get(url + f"film.html?film=pembly&frame={total - 1}")
                wait(driver, f"window.filmPage.shown && window.filmPage.shown.status[0] === {total - 1}", 60)
                self.assertTrue(page(driver, "window.filmPage.indexed && !window.filmPage.indexer"))
                sought = page(driver, POINTS)
                # Playing the whole film in one script is the long task the index spares a visit.
                driver.set_script_timeout(600)
                driver.execute_script("const p = window.filmPage; p.api.seek(0); if (p.api.paused()) p.api.key(119);"
                                      f"for (let i = 0; i < {total + 2}; ++i) p.playFrame();")
                drawn_again(driver)
                self.assertTrue(page(driver, "window.filmPage.api.paused()"))
                self.assertEqual(page(driver, POINTS), sought)
                self.assertTrue(page(driver, "document.getElementById('message').hidden"))
                # A link past the end shows the last frame and says so.
                driver.get(url + f"film.html?film=pembly&frame={total + 5}")
                wait(driver, f"window.filmPage.shown && window.filmPage.shown.status[0] === {total - 1}", 60)
                self.assertIn(f"frames are 0 to {total - 1}", page(driver, "document.getElementById('message').textContent"))
                # A changed recipe is another film: it is recorded again.
                with open(os.path.join(web, "films", "pembly", "script.txt"), "a") as f:
                    f.write("4000 a\n")
                driver.get(url + "film.html?film=pembly")
                wait(driver, "window.filmPage && window.filmPage.opened", 60)
                self.assertFalse(page(driver, "window.filmPage.fromStore"))
                self.assertTrue(page(driver, "window.filmPage.recorder !== null"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
