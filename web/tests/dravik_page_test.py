"""dravik's page in headless Chromium: a run at T > Tc fills the p-V diagram with equilibrium
points, the button lowers p, Clear (confirmed) empties the diagram, and "pv.dat" downloads in
the desktop's format with every logged point; the points of the page's first run are those of
the native model from the same settings and seed (DRAVIKRUN)."""
import glob
import os
import re
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import chromium, served_web

# Pixels of a colour in the diagram as shown (PaintBox1).
COUNT_COLOUR = """
const [r, g, b] = arguments[0];
const c = document.getElementById('PaintBox1');
const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
let n = 0;
for (let i = 0; i < d.length; i += 4) if (d[i] === r && d[i + 1] === g && d[i + 2] === b) ++n;
return n;"""
LINE = re.compile(r"^[ \d]{4}\d\.\d  [ \d]{3}\d\.\d\d  [ \d]{3}\d\.\d\d\r\n$")
RED, BLACK = [255, 0, 0], [0, 0, 0]


def state(driver):
    return driver.execute_script("return window.dravik.state()")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    with tempfile.TemporaryDirectory() as downloads, served_web() as url, chromium() as driver:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        driver.get(url + "dravik.html")
        wait = WebDriverWait(driver, 120, poll_frequency=0.2)
        wait.until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
        by_id = lambda name: driver.find_element(By.ID, name)

        # The window as it opens.
        if not (by_id("RadioButton5").is_selected() and by_id("CheckBox2").is_selected()
                and by_id("CheckBox3").is_selected()):
            fail("T > Tc, Automatic decrease p and Errorbars should be on at the start")
        if not by_id("BtnStart").is_enabled() or by_id("BtnStop").is_enabled() or by_id("BtnContinue").is_enabled():
            fail("only Start should be enabled at the start")

        # Help > Contents: the help panel over dravik's help pages, listed in the desktop's order
        # by their titles, opened at the first.
        driver.find_element(By.CSS_SELECTOR, "#Help1 .menutitle").click()
        by_id("Contents").click()
        wait.until(lambda d: d.execute_script(
            "const f = document.querySelector('dialog.help-panel[open] .help-page');"
            "return f && f.contentWindow.location.pathname.endsWith('/help/dravik/index.html')"
            " && f.contentDocument.title === 'The experiment';"))
        contents = ["The experiment", "The window and its controls", "Menus and the options dialog",
                    "What p means here", 'The log "pv.dat"']
        wait.until(lambda d: d.execute_script(
            "return [...document.querySelectorAll('.help-contents a')].map(a => a.textContent)") == contents)
        driver.find_element(By.CSS_SELECTOR, '[data-go="close"]').click()
        wait.until(lambda d: d.execute_script("return !document.querySelector('dialog.help-panel').open"))

        # A threshold every mean meets lets the model lower p as soon as it may (10001 samples).
        by_id("LogSwitch").click()
        # Typed over as a user does (the page checks a field when it is left, and an empty dp
        # is refused).
        by_id("MaskEdit3").send_keys(Keys.CONTROL, "a")
        by_id("MaskEdit3").send_keys("40")
        by_id("MaskEdit1").send_keys(Keys.CONTROL, "a")
        by_id("MaskEdit1").send_keys("0.25")  # a decimal point where the default has a comma
        by_id("BtnStart").click()
        wait.until(lambda d: state(d)["logLines"] >= 2)
        s = state(driver)
        if not s["running"] or s["temperature"] != 5000:
            fail(f"the run should go on at T = 5000: {s}")
        if s["pressure"] != 8 - 0.25 * s["logLines"]:
            fail(f"each automatic decrease should lower p by dp = 0.25: {s}")
        if driver.execute_script(COUNT_COLOUR, RED) == 0 or driver.execute_script(COUNT_COLOUR, BLACK) < 100:
            fail("the diagram should show red equilibrium points over a black trail")

        by_id("BtnStop").click()
        wait.until(lambda d: not state(d)["running"])
        if not by_id("BtnContinue").is_enabled():
            fail("Continue should be enabled after Stop")
        before = state(driver)
        by_id("Button2").click()
        after = state(driver)
        if after["pressure"] != before["pressure"] - 0.25 or after["logLines"] != before["logLines"] + 1:
            fail(f"decrease p by dp should lower p by 0.25 and log one line: {before} -> {after}")

        # Clear asks first; Cancel keeps the diagram, OK empties it.
        by_id("BtnClearDistribution").click()
        wait.until(lambda d: by_id("MessageBox").is_displayed())
        if by_id("MessageText").text != "Clear the pV Diagram!" or by_id("MessageCaption").text != "Orvane":
            fail("Clear should ask \"Clear the pV Diagram!\" under the caption Orvane")
        by_id("MessageCancel").click()
        wait.until(lambda d: driver.execute_script(COUNT_COLOUR, RED) > 0)
        by_id("BtnClearDistribution").click()
        wait.until(lambda d: by_id("MessageBox").is_displayed())
        by_id("MessageOk").click()
        wait.until(lambda d: driver.execute_script(COUNT_COLOUR, RED) == 0)

        expected = driver.execute_script("return window.dravik.logText()")
        by_id("SaveLog").click()
        wait.until(lambda d: os.path.exists(os.path.join(downloads, "pv.dat")))
        with open(os.path.join(downloads, "pv.dat"), "rb") as f:
            saved = f.read().decode("ascii")
        leftovers = glob.glob(os.path.join(downloads, "*.crdownload"))
        if leftovers or saved != expected:
            fail(f"the saved pv.dat should hold the page's log:\n{saved!r}\n{expected!r}")
        lines = saved.splitlines(keepends=True)
        if len(lines) != after["logLines"] or not all(LINE.match(line) for line in lines):
            fail(f"every line should read 'T.t  V.vv  p.pp' in fields of 7 with CRLF:\n{saved!r}")
        if not all(line.startswith(" 5000.0  ") for line in lines):
            fail(f"every point was taken at T = 5000:\n{saved!r}")
        pressures = [float(line.split()[2]) for line in lines]
        if pressures != [45 * (8 - 0.25 * k) for k in range(1, len(lines) + 1)]:
            fail(f"the third field should be 45 times the lowered pressure:\n{saved!r}")

        # The page's model starts from the seed the desktop starts from (0), and its automatic
        # decreases come at the same steps as in the native model.
        native_log = os.path.join(downloads, "native.dat")
        subprocess.run([os.environ["DRAVIKRUN"], "--particles", "50", "--temperature", "5000", "--pressure", "8",
                        "--dp", "0.25", "--threshold", "40", "--seed", "0", "--steps", "200000", native_log],
                       check=True)
        with open(native_log, "rb") as f:
            native = f.read().decode("ascii").splitlines(keepends=True)
        automatic = before["logLines"]
        if lines[:automatic] != native[:automatic]:
            fail(f"the page's points should be the native model's:\n{lines[:automatic]!r}\n{native[:automatic]!r}")
    print("dravik page: ok")


main()
