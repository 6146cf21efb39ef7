"""A class loading the suite at once from one machine, side by side in one run: scripts/web.sh
(nginx) against the Python server the suite had before (scripts/serve_web.py, taken from git at
OLD_SERVER_REV) and, for the choice of server, lighttpd with the same settings. Each round
starts every server afresh and lets CLIENTS clients (class_load.py: the files of a first visit,
six connections per client) fetch at once; the rounds alternate the servers, so that the load
of a shared machine falls on all of them. Per server and class size: failed requests, median and
worst time per client (medians over the rounds), the server's CPU seconds and its largest memory
(resident, all its processes). Loopback only.
  WEB_DIR=build/web /usr/bin/python3 bench/web/class_load_bench.py
ROUNDS (3), CLASSES ("30 100"), OLD_SERVER_REV (afb8541) in the environment."""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from class_load import load, page_set

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB_DIR = os.path.abspath(os.environ["WEB_DIR"])
ROUNDS = int(os.environ.get("ROUNDS", "3"))
CLASSES = [int(n) for n in os.environ.get("CLASSES", "30 100").split()]
OLD_SERVER_REV = os.environ.get("OLD_SERVER_REV", "afb8541")

LIGHTTPD_CONF = """
server.document-root = "{folder}"
server.bind = "127.0.0.1"
server.port = {port}
server.pid-file = "{work}/lighttpd.pid"
server.errorlog = "{work}/errors"
server.max-connections = 1024
server.listen-backlog = 4096
server.follow-symlink = "disable"
server.max-keep-alive-requests = 1000
server.max-keep-alive-idle = 20
server.max-read-idle = 20
server.max-write-idle = 20
server.modules = ("mod_setenv")
index-file.names = ("index.html")
dir-listing.activate = "disable"
mimetype.assign = (".html" => "text/html; charset=utf-8", ".css" => "text/css; charset=utf-8",
  ".js" => "text/javascript; charset=utf-8", ".json" => "application/json",
  ".webmanifest" => "application/manifest+json", ".wasm" => "application/wasm", ".png" => "image/png",
  ".ico" => "image/x-icon", ".dat" => "text/plain; charset=utf-8", ".txt" => "text/plain; charset=utf-8",
  "" => "text/plain; charset=utf-8")
setenv.add-response-header = ("Cache-Control" => "no-cache", "X-Content-Type-Options" => "nosniff",
  "Cross-Origin-Opener-Policy" => "same-origin", "Cross-Origin-Embedder-Policy" => "require-corp",
  "Cross-Origin-Resource-Policy" => "cross-origin")
"""


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(kind, work):
    """(process, url) of a server of `kind` serving WEB_DIR on a free loopback port."""
    if kind == "nginx (web.sh)":
        command = ["bash", os.path.join(ROOT, "scripts", "web.sh"), "--no-build", "--port", "0", "--folder", WEB_DIR]
    elif kind == "python (before)":
        old = os.path.join(work, "serve_web.py")
        with open(old, "w") as f:
            f.write(subprocess.run(["git", "-C", ROOT, "show", f"{OLD_SERVER_REV}:scripts/serve_web.py"],
                                   capture_output=True, text=True, check=True).stdout)
        command = ["/usr/bin/python3", "-u", old, WEB_DIR, "0", "127.0.0.1"]
    else:
        port = free_port()
        with open(os.path.join(work, "lighttpd.conf"), "w") as f:
            f.write(LIGHTTPD_CONF.format(folder=WEB_DIR, port=port, work=work))
        command = ["/usr/sbin/lighttpd", "-D", "-f", os.path.join(work, "lighttpd.conf")]
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        return process, f"http://127.0.0.1:{port}/"
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in process.stdout:
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if found:
            threading.Thread(target=process.stdout.read, daemon=True).start()
            return process, found.group(0)
    raise RuntimeError(f"{kind} did not start")


def tree(pid):
    """The process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo += children.get(p, [])
    return out


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def resident_mb(pids):
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/status") as f:
                total += int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        except (OSError, AttributeError):
            pass
    return total / 1024


def round_of(kind, clients, paths):
    with tempfile.TemporaryDirectory() as work:
        process, url = start(kind, work)
        try:
            time.sleep(0.5)
            pids = tree(process.pid)
            cpu0 = cpu_seconds(pids)
            peak, running = [resident_mb(pids)], True

            def sample():
                while running:
                    peak.append(resident_mb(tree(process.pid)))
                    time.sleep(0.2)
            sampler = threading.Thread(target=sample)
            sampler.start()
            results = load(url, paths, clients)
            pids = tree(process.pid)
            cpu = cpu_seconds(pids) - cpu0
            running = False
            sampler.join()
        finally:
            process.terminate()
            process.wait(timeout=30)
    times = sorted(r[0] for r in results)
    return {"failed": sum(r[1] for r in results), "median": statistics.median(times), "worst": times[-1],
            "cpu": cpu, "memory": max(peak)}


def main():
    paths = page_set(WEB_DIR)
    kinds = ["python (before)", "nginx (web.sh)"]
    if shutil.which("lighttpd") or os.path.exists("/usr/sbin/lighttpd"):
        kinds.append("lighttpd")
    print(f"{len(paths)} files per client ({sum(os.path.getsize(os.path.join(WEB_DIR, p.split('?')[0])) for p in paths) / 1e6:.1f} MB), "
          f"{ROUNDS} rounds, medians over the rounds; {os.cpu_count()} cores, shared with other work", flush=True)
    for clients in CLASSES:
        figures = {k: [] for k in kinds}
        for _ in range(ROUNDS):
            for kind in kinds:
                figures[kind].append(round_of(kind, clients, paths))
        for kind in kinds:
            f = figures[kind]
            m = lambda key: statistics.median(r[key] for r in f)  # noqa: E731
            print(f"{clients:4d} clients  {kind:16s} failed requests {m('failed'):6.0f}   per client: median "
                  f"{m('median'):6.2f} s, worst {m('worst'):6.2f} s   server CPU {m('cpu'):6.2f} s, memory "
                  f"{m('memory'):6.1f} MB", flush=True)


if __name__ == "__main__":
    sys.exit(main())
