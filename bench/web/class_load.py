"""A class loading the web edition at once: each client fetches what a first visit to the
launcher and a film page fetches (the pages and every file the service worker keeps, build/web/
sw.js's list), over six connections at a time as a browser does, keeping them alive where the
server allows. Used by the load test (web/tests/class_load_test.py) and the load benchmark
(bench/web/class_load_bench.py); it only ever connects to the address it is given."""
import asyncio
import os
import re
import time
import urllib.parse

CONNECTIONS_PER_CLIENT = 6  # a browser's connections to one server


def page_set(web_dir):
    """The paths a first visit fetches: the launcher page, the service worker and its list."""
    with open(os.path.join(web_dir, "sw.js"), encoding="utf-8") as f:
        listed = re.search(r"const PRECACHE = \[(.*?)\];", f.read(), re.S).group(1)
    return ["index.html", "sw.js", "film.html?film=tovik"] + [p for p in re.findall(r'"([^"]+)"', listed)
                                                             if p != "index.html"]


async def _read_response(reader):
    """(status, body length, whether the server keeps the connection) of one response."""
    head = await reader.readuntil(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    version, status = lines[0].split(" ")[:2]
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            k, v = line.split(":", 1)
            headers[k.strip().lower()] = v.strip()
    if "content-length" in headers:
        length = int(headers["content-length"])
        await reader.readexactly(length)
    else:  # read to the end
        length = len(await reader.read())
        return int(status), length, False
    keep = version == "HTTP/1.1" and headers.get("connection", "").lower() != "close" or \
        headers.get("connection", "").lower() == "keep-alive"
    return int(status), length, keep


async def _client(host, port, paths, timeout):
    """Fetches every path once; returns (seconds, failures, bytes)."""
    queue = list(paths)
    failures = 0
    received = 0
    started = time.monotonic()

    async def connection():
        nonlocal failures, received
        reader = writer = None
        while queue:
            path = queue.pop()
            try:
                if writer is None:
                    reader, writer = await asyncio.wait_for(asyncio.open_connection(host, port), timeout)
                request = (f"GET /{urllib.parse.quote(path, safe='/?=&')} HTTP/1.1\r\nHost: {host}:{port}\r\n"
                           "Accept-Encoding: identity\r\n\r\n")
                writer.write(request.encode())
                status, length, keep = await asyncio.wait_for(_read_response(reader), timeout)
                received += length
                if status != 200:
                    failures += 1
                if not keep:
                    writer.close()
                    reader = writer = None
            except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ValueError):
                failures += 1
                if writer is not None:
                    writer.close()
                reader = writer = None
        if writer is not None:
            writer.close()

    await asyncio.gather(*(connection() for _ in range(CONNECTIONS_PER_CLIENT)))
    return time.monotonic() - started, failures, received


async def _class(host, port, paths, clients, timeout):
    return await asyncio.gather(*(_client(host, port, paths, timeout) for _ in range(clients)))


def load(url, paths, clients, timeout=60):
    """`clients` clients at once against `url` (http://HOST:PORT/): a list of (seconds, failures,
    bytes), one per client."""
    parsed = urllib.parse.urlsplit(url)
    return asyncio.run(_class(parsed.hostname, parsed.port, paths, clients, timeout))
