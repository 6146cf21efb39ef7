"""A static server for the web edition on 127.0.0.1: Python's http.server, with the WebAssembly
type that browsers want for streaming compilation, and the real address printed first."""
import errno
import functools
import http.server
import sys

folder, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".mjs": "text/javascript"}


try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
except OSError as error:
    sys.exit(f"serve_web.py: cannot serve on 127.0.0.1:{port}: {error.strerror}"
             + (" (another server has it; choose another with --port N, or --port 0 for any free one)"
                if error.errno == errno.EADDRINUSE else ""))
print(f"Serving {folder} at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
