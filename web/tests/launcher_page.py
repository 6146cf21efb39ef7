"""The launcher page in headless Chromium: the five films in the launcher's order with its
captions, Play opening each film's page, the link to dravik's page, the help panel with its
pages in the page's language, and a window that fits a laptop's and a projector's screen without sideways scrolling."""
import os
import sys
import urllib.parse
import urllib.request

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import ROOT, chromium, served_web

# The launcher window's boxes as the desktop shows them (the first lines of tovik and marlo end
# with a blank).
FILMS = [
    ("tovik", "Film tovik", ["Phase transition austenite -> martensite upon cooling. ",
                             "Reverse transition upon reheating. 230 particles."]),
    ("marlo", "Film marlo", ["Phase transition austenite -> martensite upon cooling. ",
                             "Reverse transition upon reheating. 41 particles."]),
    ("sadrel", "Film sadrel", ["Twin formation in a austenite -> martensite phase transition",
                               "298 particles."]),
    ("pembly", "Film pembly", ["Twin formation in a austenite -> martensite phase transition",
                               "752 particles."]),
    ("quenby", "Film quenby", ["Loading of a shape memory body of 41 particles."]),
]
KEY_HINTS = [
    'Press "w" to start and pause the animation',
    'Press "q" to quit',
    'Press "V" to magnify the graphs',
    'Press "v" to shrink the graphs',
]
HELP_DIR = os.path.join(ROOT, "launcher", "help")
WEB_HELP_DIR = os.path.join(ROOT, "web", "help")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)


def film_boxes(driver):
    return driver.execute_script("""
        return [...document.querySelectorAll("fieldset[data-film]")].map(box => ({
            film: box.dataset.film,
            caption: box.querySelector("legend").textContent,
            lines: [...box.querySelectorAll(".description span")].map(s => s.textContent),
            play: box.querySelector("a.play").textContent,
            href: box.querySelector("a.play").href,
        }));""")


def check_films(driver, url):
    boxes = film_boxes(driver)
    check([b["film"] for b in boxes] == [f[0] for f in FILMS], f"films in order: {boxes}")
    for box, (film, caption, lines) in zip(boxes, FILMS):
        check(box["caption"] == caption, f"{film}: caption {box['caption']!r}")
        check(box["lines"] == lines, f"{film}: description {box['lines']!r}")
        check(box["play"] == "Play", f"{film}: button text {box['play']!r}")
        check(box["href"] == urllib.parse.urljoin(url, f"film.html?film={film}"), f"{film}: Play goes to {box['href']}")
    hints = driver.execute_script(
        'return [...document.querySelectorAll(".key-hints li")].map(li => li.textContent);')
    check(hints == KEY_HINTS, f"key hints {hints!r}")
    dravik = driver.find_element(By.ID, "DravikLink").get_attribute("href")
    check(dravik == urllib.parse.urljoin(url, "dravik.html"), f"dravik link {dravik}")


def check_fits(driver, width, height):
    driver.set_window_size(width, height)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return window.innerWidth") == width)
    layout = driver.execute_script("""
        const page = document.documentElement;
        const plays = [...document.querySelectorAll("a.play")].map(a => a.getBoundingClientRect());
        return {inner: window.innerWidth, height: window.innerHeight, scroll: page.scrollWidth, client: page.clientWidth,
                bottom: Math.max(...plays.map(r => r.bottom)),
                window: document.getElementById("Form1").getBoundingClientRect().width,
                right: Math.max(...plays.map(r => r.right)), smallest: Math.min(...plays.map(r => r.height))};""")
    check(layout["scroll"] <= layout["client"], f"{width}x{height}: scrolls sideways: {layout}")
    check(layout["right"] <= layout["client"], f"{width}x{height}: a Play button is off the page: {layout}")
    check(layout["bottom"] <= layout["height"], f"{width}x{height}: the last Play needs scrolling down: {layout}")
    # Large enough for a finger (about 9 mm).
    check(layout["smallest"] >= 34, f"{width}x{height}: Play buttons too small to tap: {layout}")
    return layout


def frame_title(driver):
    return driver.execute_script('return document.querySelector(".help-page").contentDocument.title;')


def check_help(driver, url):
    dialog = driver.find_element(By.CSS_SELECTOR, "dialog.help-panel")
    history = driver.execute_script("return history.length")
    check(not dialog.get_attribute("open"), "help is open before it is asked for")
    driver.find_element(By.ID, "Contens1").click()
    wait = WebDriverWait(driver, 30)
    wait.until(lambda d: dialog.get_attribute("open") is not None and frame_title(d) == "The start page")
    # The contents list names every page by its title, as the desktop's does.
    wait.until(lambda d: not any(t.endswith(".html") for t in d.execute_script(
        'return [...document.querySelectorAll(".help-contents a")].map(a => a.textContent);')))
    titles = driver.execute_script('return [...document.querySelectorAll(".help-contents a")].map(a => a.textContent);')
    # The browser edition's pages, then the launcher's pages of the films.
    web_pages = [p for p in os.listdir(WEB_HELP_DIR) if p.endswith(".html")]
    film_pages = [p for p in os.listdir(HELP_DIR) if p.startswith("film")]
    check(len(titles) == len(web_pages) + len(film_pages) and "The film page" in titles, f"contents {titles}")

    back = driver.find_element(By.CSS_SELECTOR, '[data-go="back"]')
    check(not back.is_enabled(), "Back is enabled on the first page")
    driver.switch_to.frame(driver.find_element(By.CSS_SELECTOR, ".help-page"))
    driver.find_element(By.CSS_SELECTOR, 'a[href="film_page.html"]').click()
    driver.switch_to.default_content()
    wait.until(lambda d: d.execute_script(
        'return document.querySelector(".help-page").contentWindow.location.pathname;').endswith("/help/web/film_page.html"))
    # The contents list marks the page that a link opened.
    wait.until(lambda d: d.execute_script(
        'const a = document.querySelector(".help-contents a.current"); return a ? a.href : "";').endswith("/film_page.html"))
    check(frame_title(driver) == "The film page", f"film_page.html shows {frame_title(driver)!r}")
    check(back.is_enabled(), "Back is not enabled after a link")
    back.click()
    wait.until(lambda d: frame_title(d) == "The start page")

    driver.find_element(By.CSS_SELECTOR, '[data-go="close"]').click()
    wait.until(lambda d: dialog.get_attribute("open") is None)
    # F1 opens the help and Escape closes it, as in the desktop's window.
    ActionChains(driver).send_keys(Keys.F1).perform()
    wait.until(lambda d: dialog.get_attribute("open") is not None and frame_title(d) == "The start page")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait.until(lambda d: dialog.get_attribute("open") is None)
    # The help is for this page: none of its steps stayed in the browser's history.
    check(driver.execute_script("return history.length") == history, "help pages went into the page's history")


def check_help_follows_the_language(driver):
    """The panel opens the pages in the page's language (<html lang>, which the language choice
    sets), the translated ones where the build made them, and English again after a switch back."""
    dialog = driver.find_element(By.CSS_SELECTOR, "dialog.help-panel")
    wait = WebDriverWait(driver, 30)
    frame_path = 'return document.querySelector(".help-page").contentWindow.location.pathname;'
    titles = 'return [...document.querySelectorAll(".help-contents a")].map(a => a.textContent);'
    for lang, start, path, film_page in [("de", "Die Startseite", "/help/de/web/", "Die Filmseite"),
                                         ("de-AT", "Die Startseite", "/help/de/web/", "Die Filmseite"),
                                         ("en", "The start page", "/help/web/", "The film page")]:
        driver.execute_script("document.documentElement.lang = arguments[0];", lang)
        ActionChains(driver).send_keys(Keys.F1).perform()
        wait.until(lambda d: dialog.get_attribute("open") is not None and frame_title(d) == start)
        check(driver.execute_script(frame_path).endswith(path + "launcher_page.html"),
              f"lang={lang}: help opened {driver.execute_script(frame_path)}")
        wait.until(lambda d: film_page in d.execute_script(titles))
        # A link between the help's sets (to a film's page) stays in the language.
        driver.switch_to.frame(driver.find_element(By.CSS_SELECTOR, ".help-page"))
        check(driver.execute_script("return document.documentElement.lang") == lang.split("-")[0],
              f"lang={lang}: the page says lang={driver.execute_script('return document.documentElement.lang')}")
        driver.find_element(By.CSS_SELECTOR, 'a[href="../launcher/film_tovik.html"]').click()
        driver.switch_to.default_content()
        wait.until(lambda d: d.execute_script(frame_path).endswith(path.replace("/web/", "/launcher/") + "film_tovik.html"))
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        wait.until(lambda d: dialog.get_attribute("open") is None)


def check_served_help(url):
    """Every page of launcher/help/ is served as it is, from the one source."""
    for page in sorted(os.listdir(HELP_DIR)):
        with open(os.path.join(HELP_DIR, page), "rb") as source, \
                urllib.request.urlopen(urllib.parse.urljoin(url, f"help/launcher/{page}")) as served:
            check(served.read() == source.read(), f"help/launcher/{page} differs from launcher/help/{page}")


with served_web() as url, chromium() as driver:
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.title == "Play Animation")
    check_films(driver, url)
    laptop = check_fits(driver, 1280, 800)
    projector = check_fits(driver, 1920, 1080)
    check(projector["window"] > laptop["window"], f"the window does not grow on a projector: {laptop} {projector}")
    check_fits(driver, 1280, 800)
    check_help(driver, url)
    check_help_follows_the_language(driver)
    check_served_help(url)

if failures:
    sys.exit(f"{len(failures)} checks of the launcher page failed")
print("The launcher page passed every check.")
