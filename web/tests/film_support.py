"""What the film page's browser tests share: reading the page, waiting on it, its canvases and
PNG files, and the desktop's tools beside the web build."""
import os
import struct
import subprocess
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.support.ui import WebDriverWait

from browser import ROOT

BIN = os.path.join(os.path.dirname(os.environ["WEB_DIR"]), "bin")
FILMS = ["quenby", "tovik", "marlo", "sadrel", "pembly"]


def recipe_value(film, key):
    with open(os.path.join(ROOT, "films", film, "recipe")) as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == key:
                return words[1]
    raise ValueError(f"{film}/recipe has no {key}")


def record_natively(film, folder, frames):
    """The film's first `frames` frames recorded by the native filmrec into folder/film."""
    run = os.path.join(folder, film)
    os.makedirs(run)
    source = os.path.join(ROOT, "films", film)
    for name in os.listdir(source):
        if name.endswith(".dat"):
            with open(os.path.join(source, name), "rb") as a, open(os.path.join(run, name), "wb") as b:
                b.write(a.read())
    subprocess.run([os.path.join(BIN, "filmrec"), "--dir", run, "--seed", recipe_value(film, "seed"),
                    "--frames", str(frames), "--script", os.path.join(source, "script.txt")],
                   check=True, capture_output=True)
    return run


def read_png(path):
    """Width, height and pixel(x, y) -> (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    pos, idat, width, height, bpp = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA PNG"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, lambda x, y: tuple(rows[y][bpp * x:bpp * x + 3])


def canvas_pixels(driver, canvas_id):
    width, height, data = driver.execute_script(
        "const c = document.getElementById(arguments[0]);"
        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "return [c.width, c.height, Array.from(d)];", canvas_id)
    return width, height, lambda x, y: tuple(data[4 * (y * width + x):4 * (y * width + x) + 3])


def canvas_digest(driver, canvas_id):
    """The canvas's size and a digest of its pixels, to compare two pictures."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const c = document.getElementById(arguments[0]);"
        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "crypto.subtle.digest('SHA-256', d).then((h) => done([c.width, c.height, Array.from(new Uint8Array(h))"
        ".map((b) => b.toString(16).padStart(2, '0')).join('')]));", canvas_id)


def page(driver, expression):
    return driver.execute_script("return " + expression)


def wait(driver, expression, seconds=120):
    WebDriverWait(driver, seconds, poll_frequency=0.1).until(lambda d: page(d, expression))


def keys(driver, text):
    ActionChains(driver).send_keys(text).perform()


def drawn_again(driver):
    """Waits until the page has drawn what it holds now."""
    drawn = page(driver, "window.filmPage.drawn")
    driver.execute_script("window.filmPage.redraw()")
    wait(driver, f"window.filmPage.drawn > {drawn}", 30)


def open_live(driver, url, film):
    """The film's page with Run live ticked, once the live run has sent its first picture."""
    driver.get(url + "film.html?film=" + film)
    wait(driver, "window.filmPage.opened")
    driver.find_element("id", "live").click()
    wait(driver, "window.filmPage.live && window.filmPage.liveSnapshot && window.filmPage.drawn > 2")
