"""The launcher page, dravik's page and the film page on every kind of screen, in headless Chromium: a phone
upright and sideways and a tablet (touch screens), a laptop, and an 800 x 450 frame on a course
page. On each, every element lies inside the page's width and within reach of scrolling (none
cut off), every text is at least 11 CSS px, and Start and Play are large enough to tap (44 x 44
CSS px on a touch screen). On a phone the crystal and the controls a student needs are on the
first screen: on its side the whole crystal, Play, the status line and live Heat and Cool;
upright the crystal's top and Play. Then axe-core on every page, help pages included: no
critical or serious violation, and dravik's menus answer their access keys."""
import os

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import Checks, ROOT, axe_violations, chromium, emulate_device, served_web

SCREENS = [  # width, height, touch
    (390, 844, True), (844, 390, True), (820, 1180, True), (1280, 800, False)]
COURSE_FRAME = (800, 450)
PAGES = {  # page: what must be tappable, and how the page says it is ready
    "index.html": ("a.play", "document.readyState === 'complete'"),
    "dravik.html": ("#BtnStart", "document.body.dataset.ready === 'true'"),
    "film.html?film=quenby": ('button[data-key="w"]', "window.filmPage && window.filmPage.opened"),
}
# The help pages, opened as they are served.
HELP_PAGES = [f"help/{program}/{page}" for program in ("launcher", "dravik")
              for page in sorted(os.listdir(os.path.join(ROOT, program, "help")))] + \
             [f"help/web/{page}" for page in sorted(os.listdir(os.path.join(ROOT, "web", "help")))]
# Every page that axe-core checks (any page of the edition can join).
AXE_PAGES = list(PAGES) + HELP_PAGES

LAYOUT = """
const [minimumText, tapSelector, tapSize] = arguments;
const page = document.documentElement, width = page.clientWidth, height = innerHeight;
const scrolls = ![page, document.body].some(e => getComputedStyle(e).overflowY === 'hidden');
const length = document.scrollingElement.scrollHeight;
const problems = [];
for (const e of document.querySelectorAll('body *')) {
  if (e.closest('dialog:not([open])')) continue;
  // A closed <details> shows its summary only (Chromium still lays out the rest, unseen).
  if (e.closest('details:not([open])') && !e.closest('summary')) continue;
  const style = getComputedStyle(e), r = e.getBoundingClientRect();
  if (style.visibility === 'hidden' || r.width === 0 || r.height === 0) continue;
  const name = e.id ? '#' + e.id : e.tagName.toLowerCase() + (e.className ? '.' + e.className : '');
  if (r.left < -0.5 || r.right > width + 0.5) problems.push(`${name} is cut off sideways: ${r.left}..${r.right} of ${width}`);
  const top = r.top + scrollY, bottom = r.bottom + scrollY;
  if (top < -0.5 || (bottom > height + 0.5 && !(scrolls && bottom <= length + 0.5)))
    problems.push(`${name} is cut off: ${top}..${bottom} of ${height} (page ${length}, scrolls: ${scrolls})`);
  if ([...e.childNodes].some(n => n.nodeType === Node.TEXT_NODE && n.textContent.trim())) {
    let scale = 1;  // what the transforms of the element and its ancestors make of its size
    for (let a = e; a; a = a.parentElement) {
      const t = getComputedStyle(a).transform;
      if (t !== 'none') scale *= new DOMMatrix(t).a;
    }
    const size = parseFloat(style.fontSize) * scale;
    if (size < minimumText - 0.01) problems.push(`${name}: text of ${size.toFixed(1)} px`);
  }
}
const targets = [...document.querySelectorAll(tapSelector)];
if (!targets.length) problems.push(`no ${tapSelector}`);
for (const t of targets) {
  const r = t.getBoundingClientRect();
  if (r.width < tapSize - 0.01 || r.height < tapSize - 0.01)
    problems.push(`${t.id || tapSelector} is ${r.width.toFixed(1)} x ${r.height.toFixed(1)}, too small to tap`);
}
return problems;"""

checks = Checks()


def check(problems, where):
    for problem in problems:
        checks(False, f"{where}: {problem}")


def open_page(driver, address, page):
    driver.get(address + page)
    ready = PAGES[page][1] if page in PAGES else "document.readyState === 'complete'"
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return " + ready))


def layout_problems(driver, page, touch):
    # 44 CSS px for a finger; with a mouse, the 24 px that any target needs.
    return driver.execute_script(LAYOUT, 11, PAGES[page][0], 44 if touch else 24)


def check_screens(driver, address):
    for width, height, touch in SCREENS:
        emulate_device(driver, width, height, touch)
        for page in PAGES:
            open_page(driver, address, page)
            check(layout_problems(driver, page, touch), f"{page} at {width}x{height}{' (touch)' if touch else ''}")
    emulate_device(driver, 1280, 800)
    # A course page that shows the suite in a frame of 800 x 450.
    for page in PAGES:
        driver.get(address + "index.html")
        driver.execute_script(
            "document.body.innerHTML = '<iframe id=course src=\"' + arguments[0] + '\" "
            "style=\"width:800px;height:450px;border:0\" title=\"The suite\"></iframe>';", page)
        driver.switch_to.frame(driver.find_element(By.ID, "course"))
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return " + PAGES[page][1]))
        WebDriverWait(driver, 10).until(lambda d: d.execute_script("return innerWidth") == COURSE_FRAME[0])
        check(layout_problems(driver, page, False), f"{page} in a frame of 800x450")
        driver.switch_to.default_content()


# What a student needs that lies outside the first screen (the page at its top): with `whole`
# (a phone on its side) the whole Animation window, Play, the status line and, live, Heat and
# Cool; else (upright) the Animation window's top and Play.
FIRST_SCREEN = """
const [live, whole] = arguments, height = innerHeight, out = [];
scrollTo(0, 0);
const needed = [['the Animation window', document.getElementById('anim-window')],
                ['Play', document.querySelector('button[data-key="w"]')]];
if (whole) needed.push(['the status line', document.getElementById('status')]);
if (whole && live) needed.push(['Heat', document.querySelector('button[data-key="h"]')],
                               ['Cool', document.querySelector('button[data-key="k"]')]);
for (const [name, e] of needed) {
  const r = e.getBoundingClientRect();
  const bottom = name === 'the Animation window' && !whole ? r.top + 100 : r.bottom;
  if (r.top < 0 || bottom > height + 0.5) out.push(`${name} at ${Math.round(r.top)}..${Math.round(r.bottom)} of ${height}`);
}
return out;"""


def check_first_screen(driver, address):
    """The crystal and the controls a student needs on a phone's first screen, played and live,
    for the tallest crystal (pembly) and the widest (quenby)."""
    for width, height, whole in [(844, 390, True), (390, 844, False)]:
        emulate_device(driver, width, height, True)
        for film in ("pembly", "quenby"):
            for live in (False, True):
                driver.get(address + f"film.html?film={film}")
                WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.filmPage && window.filmPage.opened"))
                if live:
                    driver.find_element(By.ID, "live").click()
                    WebDriverWait(driver, 60).until(lambda d: d.execute_script(
                        "return window.filmPage.live && window.filmPage.liveSnapshot && window.filmPage.drawn > 2"))
                check(driver.execute_script(FIRST_SCREEN, live, whole),
                      f"{film}{' live' if live else ''} at {width}x{height}: on the first screen")


def check_accessibility(driver, address):
    emulate_device(driver, 1280, 800)
    for page in AXE_PAGES:
        open_page(driver, address, page)
        check(axe_violations(driver), f"axe-core on {page}")
        if page in HELP_PAGES:
            mode = driver.execute_script(
                "return [document.compatMode, document.characterSet, document.documentElement.lang]")
            check([] if mode == ["CSS1Compat", "UTF-8", "en"] else [f"mode, encoding and language are {mode}"], page)
    # With the help panel open (its page in a frame), and dravik laid out for a phone.
    open_page(driver, address, "index.html")
    driver.find_element(By.ID, "Contens1").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "const f = document.querySelector('.help-page'); return f && f.contentDocument &&"
        " f.contentDocument.readyState === 'complete' && f.contentDocument.title !== '';"))
    check(axe_violations(driver), "axe-core on index.html with the help open")
    # dravik's menus by the keyboard alone: Alt and the underlined letter, the arrows, Enter.
    open_page(driver, address, "dravik.html")
    ActionChains(driver).key_down(Keys.ALT).send_keys("h").key_up(Keys.ALT).perform()
    focused = lambda: driver.execute_script("return document.activeElement.id")
    check([] if focused() == "Contents" else [f"Alt+H put the focus on {focused()!r}"], "dravik's Help menu")
    ActionChains(driver).send_keys(Keys.ARROW_DOWN).perform()
    check([] if focused() == "Info2" else [f"the arrow put the focus on {focused()!r}"], "dravik's Help menu")
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "FrmInfoBox").is_displayed())
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    ActionChains(driver).key_down(Keys.ALT).send_keys("o").key_up(Keys.ALT).perform()
    check([] if focused() == "ParticlesinaBox1" else [f"Alt+O put the focus on {focused()!r}"], "dravik's Options menu")
    emulate_device(driver, 390, 844, True)
    open_page(driver, address, "dravik.html")
    check(axe_violations(driver), "axe-core on dravik.html at 390x844")


with served_web() as url, chromium() as browser:
    check_screens(browser, url)
    check_first_screen(browser, url)
    check_accessibility(browser, url)

checks.end("checks of the pages on devices failed",
           "The pages passed on every screen, and axe-core found nothing critical or serious.")
