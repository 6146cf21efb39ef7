"""A static server for the web edition: Python's http.server, made fit for a class network.
It serves only regular files under the folder's real path (no symbolic link leads out of it,
no folder is listed), gives every file of the edition its type, gives each request a time limit
(a client that sends half a request and waits holds no thread for ever), and prints the
addresses to type first.
  serve_web.py FOLDER PORT [HOST]"""
import errno
import http.server
import ipaddress
import os
import socket
import subprocess
import sys
import threading

REQUEST_SECONDS = 20  # from the connection to the end of the request's header
IDLE_SECONDS = 10  # at most this long without a byte from or to the client

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".dat": "text/plain; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    # A film folder's recipe has no extension.
    "": "text/plain; charset=utf-8",
}


def usage(message):
    sys.exit(f"serve_web.py: {message}")


folder_arg, port = sys.argv[1], int(sys.argv[2])
host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
root = os.path.realpath(folder_arg)
try:
    family = socket.AF_INET6 if ipaddress.ip_address(host).version == 6 else socket.AF_INET
except ValueError:
    usage(f"--host takes an address of this machine (such as 0.0.0.0 for all of them), not '{host}'")


class Handler(http.server.SimpleHTTPRequestHandler):
    server_version = "md2d-web"
    timeout = IDLE_SECONDS

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def setup(self):
        super().setup()
        # A request whose header has not come whole in time is cut off.
        self.deadline = threading.Timer(REQUEST_SECONDS, self.cut_off)
        self.deadline.daemon = True
        self.deadline.start()

    def cut_off(self):
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def parse_request(self):
        parsed = super().parse_request()  # reads the header
        self.deadline.cancel()
        return parsed

    def finish(self):
        self.deadline.cancel()
        super().finish()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def send_head(self):
        path = os.path.realpath(self.translate_path(self.path))
        inside = path == root or path.startswith(root + os.sep)
        if inside and os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address with a slash
            path = os.path.realpath(os.path.join(path, "index.html"))
            inside = path.startswith(root + os.sep)
        if not inside or not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        try:
            file = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            size = os.fstat(file.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(size))
            self.send_header("Last-Modified", self.date_time_string(int(os.fstat(file.fileno()).st_mtime)))
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            return file
        except BaseException:
            file.close()
            raise

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None


class Server(http.server.ThreadingHTTPServer):
    address_family = family
    daemon_threads = True


def addresses_to_type(bound_host, bound_port):
    """The addresses students type: the bound one, or for a wildcard address each of this
    machine's own (read from its interfaces, without a packet sent)."""
    wildcard = ipaddress.ip_address(bound_host).is_unspecified
    if not wildcard:
        hosts = [bound_host]
    else:
        hosts = ["127.0.0.1" if family == socket.AF_INET else "::1"]
        try:
            listed = subprocess.run(["hostname", "--all-ip-addresses"], capture_output=True, text=True,
                                    timeout=5).stdout.split()
        except (OSError, subprocess.SubprocessError):
            listed = []
        for address in listed:
            version = ipaddress.ip_address(address).version
            if (version == 6) == (family == socket.AF_INET6) and address not in hosts:
                hosts.append(address)
    return [f"http://[{h}]:{bound_port}/" if ":" in h else f"http://{h}:{bound_port}/" for h in hosts]


try:
    server = Server((host, port), Handler)
except OSError as error:
    sys.exit(f"serve_web.py: cannot serve on {host}:{port}: {error.strerror}"
             + (" (another server has it; choose another with --port N, or --port 0 for any free one)"
                if error.errno == errno.EADDRINUSE else "")
             + (" (--host takes an address of this machine, or 0.0.0.0 for all of them)"
                if error.errno == errno.EADDRNOTAVAIL else ""))
addresses = addresses_to_type(host, server.server_address[1])
print(f"Serving {folder_arg} at {addresses[0]} (Ctrl+C stops)", flush=True)
if len(addresses) > 1:
    print("On the class network, students open one of:", flush=True)
    for address in addresses[1:]:
        print(f"  {address}", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
