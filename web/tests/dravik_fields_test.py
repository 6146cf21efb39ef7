"""dravik's typed fields on the page, in headless Chromium: a value is checked when it is
committed (Enter, leaving the field, Start, the options dialog's OK), never while it is typed;
a value that is not a number or lies outside the field's range (shown beside it) is refused
once, with its message, and the value in force stays; "T =" is applied only while its button
is selected."""
import re

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import Checks, chromium, served_web

# field, text typed, how it is committed, the message, the state that must not change
REFUSED = [
    ("MaskEdit2", "-5", Keys.ENTER, "The temperature must not be negative: -5.", "temperature"),
    ("MaskEdit2", "1e308", Keys.TAB, "The temperature must not be above 10000: 1e308.", "temperature"),
    ("MaskEdit1", "1e308", Keys.TAB, "The pressure step dp must not be above 100: 1e308.", "dp"),
    ("MaskEdit1", "abc", Keys.ENTER, "'abc' is not a valid floating point value.", "dp"),
    ("MaskEdit3", "-5", Keys.ENTER, "The threshold of <dV> must not be negative: -5.", "threshold"),
    ("SpinEdit1", "1000", Keys.ENTER, "The number of particles must not be above 101: 1000.", "particles"),
    ("SpinEdit1", "-5", Keys.TAB, "The number of particles must not be negative: -5.", "particles"),
    ("SpinEdit1", "abc", Keys.ENTER, "'abc' is not a valid integer value.", "particles"),
    ("OptionsMaskEdit1", "1e308", Keys.ENTER, "The initial pressure must not be above 100: 1e308.", "initialPressure"),
    ("SpinEdit2", "1e308", Keys.TAB, "'1e308' is not a valid integer value.", "maxDelay"),
]
IN_DIALOG = {"SpinEdit1", "OptionsMaskEdit1", "SpinEdit2"}

# Every message box the page opens, in order.
COUNT_MESSAGES = """
window.messages = [];
const show = HTMLDialogElement.prototype.showModal;
HTMLDialogElement.prototype.showModal = function () {
  if (this.id === 'MessageBox') window.messages.push(document.getElementById('MessageText').textContent);
  return show.call(this);
};"""

check = Checks()


def messages(driver):
    return driver.execute_script("return window.messages")


def state(driver):
    return driver.execute_script("return window.dravik.state()")


def answer_message(driver):
    driver.find_element(By.ID, "MessageOk").click()
    WebDriverWait(driver, 10).until(lambda d: not d.find_element(By.ID, "MessageBox").is_displayed())


def open_options(driver):
    if not driver.find_element(By.ID, "FrmOptionsPiB").is_displayed():
        driver.find_element(By.CSS_SELECTOR, "#Options1 .menutitle").click()
        driver.find_element(By.ID, "ParticlesinaBox1").click()
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "FrmOptionsPiB").is_displayed())


def type_slowly(driver, field, text):
    """Types `text` key by key; no message may interrupt the typing."""
    said = len(messages(driver))
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys(Keys.DELETE)
    for key in text:
        field.send_keys(key)
        if len(messages(driver)) > said:
            return False
    return field.get_attribute("value") == text


def check_refused(driver):
    for field_id, text, commit, message, kept in REFUSED:
        where = f"{field_id} = {text!r}"
        if field_id in IN_DIALOG:
            open_options(driver)
        before = state(driver)[kept]
        driver.execute_script("window.messages = []")
        field = driver.find_element(By.ID, field_id)
        check(type_slowly(driver, field, text), f"{where}: the typing was interrupted or lost: {messages(driver)}")
        field.send_keys(commit)
        WebDriverWait(driver, 10).until(lambda d: messages(d))
        check(messages(driver) == [message], f"{where}: messages {messages(driver)}, not [{message!r}]")
        answer_message(driver)
        # Refused once: leaving the field again, unchanged, says nothing more.
        driver.find_element(By.ID, field_id).send_keys(Keys.TAB)
        check(len(messages(driver)) == 1, f"{where}: refused again without a change: {messages(driver)}")
        check(state(driver)[kept] == before, f"{where}: {kept} changed from {before} to {state(driver)[kept]}")
        check(driver.find_element(By.ID, field_id).get_attribute("aria-invalid") == "true",
              f"{where}: the field is not marked as refused")
    # The dialog's OK with a value refused already keeps the dialog open at it and takes nothing,
    # without saying the same refusal again; a refused value typed anew is refused with its
    # message; with every value right it takes them all.
    driver.execute_script("window.messages = []")
    driver.find_element(By.ID, "BtnQuit").click()
    check(messages(driver) == [] and driver.find_element(By.ID, "FrmOptionsPiB").is_displayed() and
          driver.execute_script("return document.activeElement.id") == "SpinEdit1",
          f"OK with values refused already: {messages(driver)}")
    field = driver.find_element(By.ID, "SpinEdit1")
    type_slowly(driver, field, "102")
    driver.find_element(By.ID, "BtnQuit").click()
    WebDriverWait(driver, 10).until(lambda d: messages(d))
    check(messages(driver) == ["The number of particles must not be above 101: 102."] and
          driver.find_element(By.ID, "FrmOptionsPiB").is_displayed(),
          f"OK with a refused value: {messages(driver)}")
    answer_message(driver)
    for field_id, text in [("SpinEdit1", "20"), ("OptionsMaskEdit1", "7,5"), ("SpinEdit2", "3")]:
        type_slowly(driver, driver.find_element(By.ID, field_id), text)
    driver.find_element(By.ID, "BtnQuit").click()
    WebDriverWait(driver, 10).until(lambda d: not d.find_element(By.ID, "FrmOptionsPiB").is_displayed())
    s = state(driver)
    check((s["particles"], s["initialPressure"], s["maxDelay"]) == (20, 7.5, 3), f"the dialog's values taken: {s}")


def check_temperature_mode(driver):
    """T = is kept, not applied, while T > Tc is selected; choosing T = applies it."""
    driver.find_element(By.ID, "RadioButton5").click()
    driver.execute_script("window.messages = []")
    field = driver.find_element(By.ID, "MaskEdit2")
    type_slowly(driver, field, "3000")
    field.send_keys(Keys.ENTER)
    check(state(driver)["temperature"] == 5000, f"T = 3000 was applied while T > Tc is selected: {state(driver)}")
    driver.find_element(By.ID, "RadioButton8").click()
    check(state(driver)["temperature"] == 3000, f"choosing T = did not apply 3000: {state(driver)}")
    type_slowly(driver, field, "4000,5")
    field.send_keys(Keys.TAB)
    check(state(driver)["temperature"] == 4000.5 and messages(driver) == [],
          f"T = 4000,5 committed: {state(driver)} {messages(driver)}")


def check_start(driver):
    """Start reads dp: a refused one is said once and nothing starts."""
    type_slowly(driver, driver.find_element(By.ID, "MaskEdit3"), "3")  # refused above
    field = driver.find_element(By.ID, "MaskEdit1")
    type_slowly(driver, field, "-1e308")
    driver.execute_script("window.messages = []")
    driver.find_element(By.ID, "BtnStart").click()
    WebDriverWait(driver, 10).until(lambda d: messages(d))
    check(messages(driver) == ["The pressure step dp must not be below -100: -1e308."],
          f"Start with dp -1e308: {messages(driver)}")
    answer_message(driver)
    check(not state(driver)["running"], "Start ran with a refused dp")
    type_slowly(driver, field, "0,5")
    driver.find_element(By.ID, "BtnStart").click()
    WebDriverWait(driver, 30).until(lambda d: state(d)["running"] or len(messages(d)) > 1)
    check(state(driver)["dp"] == 0.5 and state(driver)["threshold"] == 3 and len(messages(driver)) == 1,
          f"Start with dp 0,5: {state(driver)} {messages(driver)}")
    # The pictures' words for a screen reader follow the run.
    described = lambda d: d.execute_script(
        "return ['BoxCanvas', 'PaintBox1'].map(id => document.getElementById(id).getAttribute('aria-label'))")
    WebDriverWait(driver, 30).until(lambda d: "20 particles under the piston, running" in described(d)[0])
    words = described(driver)
    check(re.search(r"p = [\d.]+, <V> = [\d.]+, T = 4000\.5\.$", words[0]) is not None and
          re.search(r"\d+ equilibrium points? since it was last cleared, 0 logged", words[1]) is not None,
          f"the pictures are described as {words}")


def check_ranges(driver):
    shown = driver.execute_script(
        "return ['MaskEdit1', 'MaskEdit3', 'MaskEdit2', 'SpinEdit1', 'OptionsMaskEdit1', 'SpinEdit2']"
        ".map(id => document.getElementById(id + 'Range').textContent)")
    check(shown == ["-100 to 100", "0 to 1000", "0 to 10000", "0 to 101", "0 to 100", "0 to 1000 ms"],
          f"the ranges beside the fields: {shown}")


with served_web() as url, chromium() as browser:
    browser.get(url + "dravik.html")
    WebDriverWait(browser, 60).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    browser.execute_script(COUNT_MESSAGES)
    browser.find_element(By.ID, "RadioButton8").click()
    check_ranges(browser)
    check_refused(browser)
    check_temperature_mode(browser)
    check_start(browser)

check.end("checks of dravik's fields failed",
          "dravik's fields are checked when committed, and refuse what is out of range with its message.")
