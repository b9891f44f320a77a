#!/usr/bin/python3
"""Serves the browser site on this machine, compressed where the browser allows.

    tools/site_server.py [--port 8000] [SITE]   (default: build-web/site)

A file with a precompressed copy beside it (file.br, file.gz, made when the
site is built) is sent as that copy with Content-Encoding when the request's
Accept-Encoding takes it: brotli first, then gzip. Also the local server of
the web tests and of tools/measure_web.py.
"""

import argparse
import email.utils
import functools
import http.server
import os
import sys
import threading

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, parameters = part.strip().partition(";")
        quality = parameters.strip()
        if quality.startswith("q=") and float(quality[2:] or 0) == 0:
            continue
        if name:
            taken.add(name.strip().lower())
    return taken


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    })

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            taken = accepted_encodings(self.headers.get("Accept-Encoding"))
            for encoding, ending in ENCODINGS:
                if encoding in taken and os.path.isfile(path + ending):
                    return self.send_compressed(path, path + ending, encoding)
        return super().send_head()

    def send_compressed(self, path, compressed, encoding):
        try:
            file = open(compressed, "rb")
        except OSError:
            return super().send_head()
        status = os.fstat(file.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return file

    def log_message(self, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(*args)


class SiteServer:
    """The static site on 127.0.0.1, on a port the system picks (or port)."""

    def __init__(self, site, port=0, quiet=True, handler_class=SiteHandler):
        handler = functools.partial(handler_class, directory=site)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.server.quiet = quiet
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("site", nargs="?", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "build-web", "site"))
    args = parser.parse_args()
    server = SiteServer(os.path.abspath(args.site), args.port, quiet=False)
    print("Coilrush: open %s in a web browser (Ctrl+C stops the server)" % server.url, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
