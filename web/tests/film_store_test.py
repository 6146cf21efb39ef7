"""A film recorded once in the browser is kept: a second visit of pembly, the largest film,
plays its first frames within two seconds and records nothing, and a changed recipe records
anew."""
import os
import shutil
import tempfile
import time
import unittest

from browser import chromium, served_web
from film_support import keys, page, wait


class FilmStore(unittest.TestCase):
    def test_second_visit_plays_at_once_without_recording(self):
        with tempfile.TemporaryDirectory() as folder, chromium() as driver:
            web = os.path.join(folder, "web")
            shutil.copytree(os.environ["WEB_DIR"], web)
            with served_web(web) as url:
                driver.get(url + "film.html?film=pembly")
                wait(driver, "window.filmPage.kept === true", 900)
                total = page(driver, "window.filmPage.framesTotal")
                # Second visit: from the store; no worker, frames playing within 2 s.
                driver.get("about:blank")
                started = time.monotonic()
                driver.get(url + "film.html?film=pembly")
                wait(driver, "window.filmPage && window.filmPage.opened", 30)
                keys(driver, "w")
                wait(driver, "window.filmPage.api.framesRead() > 5", 30)
                elapsed = time.monotonic() - started
                self.assertLess(elapsed, 2.0, f"the film played its first frames after {elapsed:.2f} s")
                self.assertTrue(page(driver, "window.filmPage.fromStore && window.filmPage.recorder === null"))
                self.assertEqual(page(driver, "window.filmPage.framesRecorded"), total)
                # A changed recipe is another film: it is recorded again.
                with open(os.path.join(web, "films", "pembly", "script.txt"), "a") as f:
                    f.write("4000 a\n")
                driver.get(url + "film.html?film=pembly")
                wait(driver, "window.filmPage && window.filmPage.opened", 60)
                self.assertFalse(page(driver, "window.filmPage.fromStore"))
                self.assertTrue(page(driver, "window.filmPage.recorder !== null"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
