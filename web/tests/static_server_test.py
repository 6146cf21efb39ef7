"""scripts/web.sh serving a folder: only regular files under the folder's real path (no symbolic
link below it is followed), no folder listed, a bad path refused with an answer, each file of
the edition with its type and the headers the pages need (revalidation, cross-origin isolation),
parts of a file (Range), kept-alive connections, a client that sends half a request or reads
nothing cut off in time, and --host with the addresses to type. Every connection goes to a
loopback address (127.0.0.1, 127.0.0.2): no packet leaves this machine."""
import os
import re
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from browser import Checks, ROOT, served_web

WEB_DIR = os.environ["WEB_DIR"]
check = Checks()


def get(url, headers=None, whole=False):
    """(status, content type, body) of a GET; with `whole`, (status, headers, body)."""
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=30) as response:
            return response.status, response.headers if whole else response.headers["Content-Type"], response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers if whole else error.headers["Content-Type"], error.read()


def raw_exchange(port, request):
    """The server's whole answer to raw request bytes, until it closes or 10 s pass."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
        client.sendall(request)
        answer = b""
        try:
            while chunk := client.recv(65536):
                answer += chunk
        except socket.timeout:
            pass
        return answer


def check_refusals():
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as outside:
        with open(os.path.join(outside, "secret.txt"), "w") as f:
            f.write("secret")
        os.makedirs(os.path.join(folder, "films", "tovik"))
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write("<!DOCTYPE html><title>here</title>")
        with open(os.path.join(folder, "films", "tovik", "recipe"), "w") as f:
            f.write("frames 10\n")
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(folder, "secret.txt"))
        os.symlink(outside, os.path.join(folder, "outside"))
        os.symlink("/etc/passwd", os.path.join(folder, "films", "passwd"))
        os.symlink("index.html", os.path.join(folder, "start.html"))  # a link, even one that stays inside
        os.mkfifo(os.path.join(folder, "fifo"))
        big = os.urandom(1 << 20) * 32  # more than the socket buffers of both ends hold
        with open(os.path.join(folder, "big.wasm"), "wb") as f:
            f.write(big)
        # Behind a link to the folder: its real path is served.
        os.symlink(folder, os.path.join(outside, "served"))
        with served_web(os.path.join(outside, "served")) as url:
            port = int(re.search(r":(\d+)/", url).group(1))
            for path, status in [("secret.txt", 404), ("outside/secret.txt", 404), ("outside/", 404),
                                 ("films/passwd", 404), ("films/", 404), ("films/tovik/", 404), ("fifo", 404),
                                 ("films/tovik", 404), ("start.html", 404), ("%2e%2e/%2e%2e/etc/passwd", 400),
                                 ("..%2f..%2fetc/passwd", 400), ("index.html%00.png", 400), ("%00", 400),
                                 ("", 200), ("films/tovik/recipe", 200)]:
                got, _, body = get(url + path)
                check(got == status and b"secret" not in body and b"root:" not in body,
                      f"/{path}: {got}, not {status}")
            # Parts of a file, as a media element or a resumed download asks for them.
            got, headers, body = get(url + "big.wasm", {"Range": "bytes=1000-1999"}, whole=True)
            check(got == 206 and body == big[1000:2000] and headers["Content-Range"] == f"bytes 1000-1999/{len(big)}",
                  f"Range bytes=1000-1999: {got} {headers['Content-Range']} {len(body)} bytes")
            got, _, _ = get(url + "big.wasm", {"Range": f"bytes={len(big)}-"})
            check(got == 416, f"a Range past the end: {got}, not 416")
            # Anything but GET and HEAD is refused.
            answer = raw_exchange(port, b"POST /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab")
            check(answer.startswith((b"HTTP/1.1 403", b"HTTP/1.1 405")), f"POST: {answer[:40]!r}")
            # Two requests on one connection: HTTP/1.1 keeps it.
            answer = raw_exchange(port, b"GET /films/tovik/recipe HTTP/1.1\r\nHost: x\r\n\r\n"
                                        b"GET /films/tovik/recipe HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            check(answer.count(b"HTTP/1.1 200") == 2, f"two requests on one connection: {answer.count(b'HTTP/1.1 200')} answers")
            # A client that asks for a large file and reads nothing is cut off in time.
            with socket.socket() as client:
                client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                client.connect(("127.0.0.1", port))
                client.sendall(b"GET /big.wasm HTTP/1.1\r\nHost: x\r\n\r\n")
                time.sleep(35)
                client.settimeout(5)
                received = 0
                try:
                    while chunk := client.recv(1 << 20):
                        received += len(chunk)
                except OSError:
                    pass
                check(received < len(big), "a client that reads nothing still holds its answer after 35 s")
            # Half a request: the server hangs up in time, however slowly the bytes come.
            with socket.create_connection(("127.0.0.1", port), timeout=60) as client:
                started = time.monotonic()
                client.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                closed = False
                while time.monotonic() - started < 40 and not closed:
                    try:
                        client.sendall(b"X")  # a byte every few seconds keeps each read short
                        client.settimeout(3)
                        closed = client.recv(1024) == b""
                    except socket.timeout:
                        pass
                    except OSError:
                        closed = True
                check(closed, "a half request still holds the server after 40 s")
            check(get(url)[0] == 200, "the server no longer answers after a half request")


def check_types():
    expected = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
                ".mjs": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
                ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                ".png": "image/png", ".ico": "image/x-icon", ".dat": "text/plain; charset=utf-8",
                ".txt": "text/plain; charset=utf-8", "": "text/plain; charset=utf-8"}
    with served_web() as url:
        for folder, _, files in os.walk(WEB_DIR):
            for name in files:
                path = os.path.relpath(os.path.join(folder, name), WEB_DIR)
                extension = os.path.splitext(name)[1]
                status, kind, _ = get(url + path)
                check(status == 200 and kind == expected.get(extension),
                      f"{path}: {status} {kind}, not {expected.get(extension, 'a known type')}")
        check(get(url + "favicon.ico")[0] == 200, "no favicon.ico")
        # Every answer is revalidated (an updated folder shows at the next visit) and the pages
        # are isolated from other sites' windows (a threaded engine needs it).
        for path in ["", "film.html", "film_engine.wasm", "sw.js", "no-such-file"]:
            _, headers, _ = get(url + path, whole=True)
            for name, value in [("Cache-Control", "no-cache"), ("Cross-Origin-Opener-Policy", "same-origin"),
                                ("Cross-Origin-Embedder-Policy", "require-corp"),
                                ("Cross-Origin-Resource-Policy", "cross-origin"), ("X-Content-Type-Options", "nosniff")]:
                check(headers[name] == value, f"/{path}: {name} {headers[name]!r}, not {value!r}")
        # An unchanged file costs no second download.
        _, headers, _ = get(url + "film_engine.wasm", whole=True)
        got, _, body = get(url + "film_engine.wasm", {"If-None-Match": headers["ETag"]})
        check(got == 304 and not body, f"a revalidated unchanged file: {got}, {len(body)} bytes")


def check_hosts():
    with served_web(host="127.0.0.2") as url:
        check(url.startswith("http://127.0.0.2:"), f"--host 127.0.0.2 printed {url}")
        check(get(url)[0] == 200, "nothing served on 127.0.0.2")
    with served_web(host="localhost") as url:
        check(get(url)[0] == 200, "nothing served with --host localhost")
    # Every address of this machine: reached here through 127.0.0.1 only; the addresses to type
    # are printed.
    server = subprocess.Popen(["bash", os.path.join(ROOT, "scripts", "web.sh"), "--no-build", "--port", "0",
                               "--folder", WEB_DIR, "--host", "0.0.0.0"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        first = server.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", first)
        check(found is not None, f"--host 0.0.0.0 printed {first!r}")
        if found:
            check(get(found.group(0))[0] == 200, "--host 0.0.0.0 serves nothing on 127.0.0.1")
            # The addresses come before the log of that request.
            listed = []
            for line in server.stdout:
                if not line.startswith(("On the class network", "  http://")):
                    break
                listed.append(line)
            addresses = subprocess.run(["hostname", "--all-ip-addresses"], capture_output=True, text=True).stdout.split()
            ipv4 = [a for a in addresses if ":" not in a]
            printed = "".join(listed)
            check(all(f"http://{a}:{found.group(1)}/" in printed for a in ipv4),
                  f"the addresses to type {ipv4} are not all printed: {printed!r}")
    finally:
        server.terminate()
        server.wait(timeout=10)
    refused = subprocess.run(["bash", os.path.join(ROOT, "scripts", "web.sh"), "--no-build", "--port", "0",
                              "--folder", WEB_DIR, "--host", "students"], capture_output=True, text=True, timeout=30)
    check(refused.returncode != 0 and "--host takes an address" in refused.stderr,
          f"--host students: {refused.returncode} {refused.stderr!r}")


check_refusals()
check_types()
check_hosts()
check.end("checks of the static server failed",
          "The static server serves only the folder's files, with their types, in time, on the host asked for.")
