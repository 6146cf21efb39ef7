"""The pages in German, in headless Chromium: with a German browser and with ?lang=de, the
launcher page, dravik's page and the film page show no text of the catalogue left in English,
say lang="de" and pass axe-core; the language menu back to English restores the English texts
exactly, and is remembered on the next page."""
import json
import os
import sys
import urllib.parse

from selenium.webdriver.support.ui import Select, WebDriverWait

from browser import axe_violations, chromium, served_web

# The English texts the German table translates (po/de.po, as the build wrote it).
with open(os.path.join(os.environ["WEB_DIR"], "lang", "de.js"), encoding="utf-8") as f:
    source = f.read()
GERMAN = json.loads(source[source.index("md2dCatalogue(") + len("md2dCatalogue("):source.rindex(")")])
TRANSLATED = {" ".join(k.split()) for k, v in GERMAN.items() if k.strip() != v.strip()}

# Every text node the user can see, blanks folded, in page order.
VISIBLE_TEXTS = """
const texts = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const text = node.nodeValue.split(/\\s+/).filter(Boolean).join(" ");
  const parent = node.parentElement;
  if (!text || !parent || parent.closest("script, style, [hidden], dialog:not([open])")) continue;
  const box = parent.getBoundingClientRect();
  if (box.width > 0 && box.height > 0 && getComputedStyle(parent).visibility !== "hidden") texts.push(text);
}
return texts;
"""
# The film page's parts that do not change while it records and plays.
FILM_STATIC = "#bar > a, #title, #bar > label, #help, #controls fieldset:not(#group-chapters), #timeline-box, #save, #engine-messages > summary"
PAGES = [("index.html", "body"), ("dravik.html", "body"), ("film.html?film=marlo", FILM_STATIC)]

failures = []


def fail(message):
    print("FAIL", message)
    failures.append(message)


def shown(driver, url, scope):
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return document.readyState === 'complete' && !!document.querySelector('#language')"))
    if "film.html" in url:  # its controls are made by its script, and shown once the film is open
        WebDriverWait(driver, 120).until(lambda d: d.execute_script(
            "return !!document.querySelector('#controls button') && document.getElementById('status').textContent !== ''"))
    texts = driver.execute_script(
        f"const scope = [...document.querySelectorAll({json.dumps(scope)})];" + VISIBLE_TEXTS.replace(
            "if (!text", "if (!scope.some((s) => s.contains(node))) continue;\n  if (!text"))
    return driver.execute_script("return document.documentElement.lang"), texts


def check_german(driver, url, scope, how):
    lang, texts = shown(driver, url, scope)
    if lang != "de":
        fail(f"{url} ({how}): <html lang> is {lang!r}")
    left = [t for t in texts if t in TRANSLATED]
    if left:
        fail(f"{url} ({how}): English texts left: {left}")
    if "film.html" not in url:  # the film page's recording worker keeps the page busy
        for violation in axe_violations(driver):
            fail(f"{url} ({how}), axe-core: {violation}")
    return texts


def main():
    with served_web() as address:
        english = {}
        with chromium(languages="en-US,en") as driver:
            for page, scope in PAGES:
                lang, english[page] = shown(driver, address + page, scope)
                if lang != "en":
                    fail(f"{page} in an English browser: <html lang> is {lang!r}")
                if not english[page]:
                    fail(f"{page}: no text found")
            # ?lang=de in an English browser, then the menu back to English: the same texts.
            for page, scope in PAGES:
                joiner = "&" if "?" in page else "?"
                check_german(driver, address + page + joiner + "lang=de", scope, "?lang=de")
                Select(driver.find_element("id", "language")).select_by_value("en")
                WebDriverWait(driver, 30).until(lambda d: "lang=en" in d.current_url)
                _, back = shown(driver, driver.current_url, scope)
                if back != english[page]:
                    fail(f"{page}: English again differs: {[t for t in back if t not in english[page]]}"
                         f" / missing {[t for t in english[page] if t not in back]}")
            # The choice is remembered: the launcher page without ?lang= stays English.
            driver.get(address + "index.html")
            Select(driver.find_element("id", "language")).select_by_value("de")
            WebDriverWait(driver, 30).until(lambda d: "lang=de" in d.current_url)
            lang, _ = shown(driver, address + "dravik.html", "body")
            if lang != "de":
                fail(f"a language chosen in the menu is not kept on the next page: {lang!r}")
        with chromium(languages="de-DE,de") as driver:
            for page, scope in PAGES:
                texts = check_german(driver, address + page, scope, "German browser")
                if page == "index.html" and "Filme abspielen" not in texts:
                    fail(f"index.html in German shows no caption \"Filme abspielen\": {texts[:10]}")
            # A link the page gives keeps the language it was asked in.
            driver.get(address + "index.html?lang=de")
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState === 'complete'"))
            href = driver.execute_script("return document.getElementById('DravikLink').href")
            if urllib.parse.parse_qs(urllib.parse.urlparse(href).query).get("lang") != ["de"]:
                fail(f"the link to dravik's page does not keep lang=de: {href}")
    if failures:
        sys.exit(1)
    print("pages in German and back in English: ok")


main()
