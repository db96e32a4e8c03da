#!/usr/bin/python3
"""A static server for the page's checks: one folder on 127.0.0.1, on a free port unless told
otherwise, with the types a browser insists on (application/wasm for the module, text/javascript
for modules, the manifest's own type).

hostile=True sends "Cache-Control: max-age=31536000" with every file, as a careless host might:
the browser's HTTP cache then keeps the old files of a site for a year, and only the service
worker's versioning can bring a new deployment in.

Used by the checks as a module (StaticServer), or by hand:
    tests/web/serve.py FOLDER [--port N] [--hostile-cache]
"""
import argparse
import functools
import http.server
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".mjs": "text/javascript",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".woff2": "font/woff2",
    ".svg": "image/svg+xml",
}
A_YEAR = 31536000


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, hostile, requests, **kwargs):
        self.hostile = hostile
        self.requests = requests
        super().__init__(*args, **kwargs)

    def end_headers(self):
        if self.hostile:
            self.send_header("Cache-Control", f"max-age={A_YEAR}")
        super().end_headers()

    def log_message(self, format, *args):
        self.requests.append(self.path)


class StaticServer:
    """Serves root on 127.0.0.1:port (0: a free one) until stop(); requests lists the paths asked
    for, in order."""

    def __init__(self, root, port=0, hostile=False):
        self.requests = []
        handler = functools.partial(Handler, directory=str(root), hostile=hostile, requests=self.requests)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        """The server gone: nothing listens on the port any more."""
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--hostile-cache", action="store_true", help=f"Cache-Control: max-age={A_YEAR} on everything")
    args = parser.parse_args()
    server = StaticServer(args.folder, args.port, args.hostile_cache)
    print(server.url, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.stop()


if __name__ == "__main__":
    main()
