#!/usr/bin/python3
"""A static server for the page's checks: one folder on 127.0.0.1, on a free port unless told
otherwise, with the types a browser insists on (application/wasm for the module, text/javascript
for modules, the manifest's own type).

hostile=True sends "Cache-Control: max-age=31536000" with every file, as a careless host might:
the browser's HTTP cache then keeps the old files of a site for a year, and only the service
worker's versioning can bring a new deployment in. cache_control sends any other such header.

gzipped=True answers gzip (-6, as hosts do) for the types static hosts compress, to a browser
that asks for it.

rate (bytes a second) trickles every file's body through one shared link of that speed, as a
phone's slow link would; refused names paths answered "503 Service Unavailable" while they are
in it (the set may change as the server runs), as a host failing part of a deployment would.

Used by the checks as a module (StaticServer), or by hand:
    tests/web/serve.py FOLDER [--port N] [--hostile-cache] [--rate BYTES_A_SECOND]
"""
import argparse
import functools
import gzip
import http.server
import io
import threading
import time
from pathlib import Path

TYPES = {
    ".wasm": "application/wasm",
    ".mjs": "text/javascript",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".woff2": "font/woff2",
    ".svg": "image/svg+xml",
}
# What a static host compresses; images and fonts are compressed already, or PNG.
COMPRESSED = (".html", ".css", ".js", ".mjs", ".svg", ".json", ".webmanifest", ".wasm", ".txt")
A_YEAR = 31536000
CHUNK = 1024  # what the slow link carries at a time


class Link:
    """One link shared by every connection: each chunk waits for its turn on it."""

    def __init__(self, rate):
        self.rate = rate
        self.lock = threading.Lock()
        self.free_at = time.monotonic()

    def carry(self, size):
        with self.lock:
            done = max(self.free_at, time.monotonic()) + size / self.rate
            self.free_at = done
        time.sleep(max(0.0, done - time.monotonic()))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, cache_control, requests, link, refused, stalled, stopping, gzipped, **kwargs):
        self.cache_control = cache_control
        self.stalled = stalled
        self.stopping = stopping
        self.gzipped = gzipped
        self.requests = requests
        self.link = link
        self.refused = refused
        super().__init__(*args, **kwargs)

    def end_headers(self):
        if self.cache_control:
            self.send_header("Cache-Control", self.cache_control)
        super().end_headers()

    def file_asked(self):
        """The site's file the request names, as "velmor.mjs"."""
        return self.path.split("?")[0].lstrip("/")

    def send_head(self):
        if self.file_asked() in self.refused:
            self.send_error(503)
            return None
        return self.gzipped_head() or super().send_head()

    def gzipped_head(self):
        if not (self.gzipped and "gzip" in self.headers.get("Accept-Encoding", "")):
            return None
        path = Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if not (path.is_file() and path.suffix in COMPRESSED) or self.path.endswith("/.."):
            return None
        body = gzip.compress(path.read_bytes(), compresslevel=6, mtime=0)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(str(path)))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def copyfile(self, source, outputfile):
        if self.file_asked() in self.stalled:
            # The headers and a first piece, then nothing more, as a transfer stalled on a weak
            # signal: the file never completes while the server lives.
            outputfile.write(source.read(CHUNK))
            outputfile.flush()
            self.stopping.wait()
            return
        if self.link is None:
            return super().copyfile(source, outputfile)
        try:
            while chunk := source.read(CHUNK):
                self.link.carry(len(chunk))
                outputfile.write(chunk)
                outputfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser stopped wanting it (the page was left): as a real link would

    def log_message(self, format, *args):
        self.requests.append(self.path)


class StaticServer:
    """Serves root on 127.0.0.1:port (0: a free one) until stop(); requests lists the paths asked
    for, in order; refused, the paths (as "velmor.mjs") answered 503 for now; stalled, the paths
    whose transfer stops after its first piece."""

    def __init__(self, root, port=0, hostile=False, cache_control=None, rate=None, refused=(), stalled=(),
                 gzipped=False):
        self.requests = []
        self.refused = set(refused)
        self.stopping = threading.Event()
        if hostile:
            cache_control = f"max-age={A_YEAR}"
        handler = functools.partial(Handler, directory=str(root), cache_control=cache_control, requests=self.requests,
                                    link=Link(rate) if rate else None, refused=self.refused, stalled=set(stalled),
                                    stopping=self.stopping, gzipped=gzipped)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        """The server gone: nothing listens on the port any more."""
        self.stopping.set()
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
    parser.add_argument("--rate", type=int, help="bytes a second on one shared link (a phone's slow link: 12000)")
    args = parser.parse_args()
    server = StaticServer(args.folder, args.port, args.hostile_cache, rate=args.rate)
    print(server.url, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.stop()


if __name__ == "__main__":
    main()
