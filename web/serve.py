#!/usr/bin/env python3
"""Serves the web build's site (build/web/) for playing and testing.

Binds 127.0.0.1 unless asked for the local network (--lan), and prints the
address to open. Each file goes out with the type a browser needs (the module
as application/wasm, which streaming compilation requires), gzip-compressed
when the browser takes it, and "Cache-Control: no-cache" with an ETag, so the
browser asks again each visit, gets "304 Not Modified" for what it has, and
the service worker decides what is kept. Only files inside the site folder
are served.
"""
import argparse
import gzip
import http.server
import os
import socket
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
}
COMPRESSED = {".html", ".js", ".json", ".webmanifest", ".wasm", ".data"}


class Site:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self._gzipped = {}  # path -> (mtime, bytes)
        self._lock = threading.Lock()

    def resolve(self, url_path):
        """The file a request names, or None when it names none inside the site."""
        path = url_path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def gzipped(self, full):
        mtime = os.path.getmtime(full)
        with self._lock:
            known = self._gzipped.get(full)
            if known and known[0] == mtime:
                return known[1]
        with open(full, "rb") as f:
            data = gzip.compress(f.read(), compresslevel=6, mtime=0)
        with self._lock:
            self._gzipped[full] = (mtime, data)
        return data


def handler_for(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.respond(body=True)

        def do_HEAD(self):
            self.respond(body=False)

        def respond(self, body):
            full = site.resolve(self.path)
            if not full:
                self.send_error(404)
                return
            ext = os.path.splitext(full)[1]
            info = os.stat(full)
            tag = f'"{info.st_size:x}-{info.st_mtime_ns:x}"'
            if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            gz = ext in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", "")
            if gz:
                data = site.gzipped(full)
            else:
                with open(full, "rb") as f:
                    data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", tag)
            self.send_header("X-Content-Type-Options", "nosniff")
            if gz:
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            if body:
                self.wfile.write(data)

        def log_message(self, format, *args):
            if self.server.verbose:
                sys.stderr.write("serve: " + format % args + "\n")

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection (a reload mid-download) is no error of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def lan_addresses():
    """This machine's addresses on its networks, as the route out would pick them."""
    found = set()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", help="the site folder (build/web)")
    parser.add_argument("--port", type=int, default=8080, help="0: any free port")
    parser.add_argument("--lan", action="store_true", help="also answer on this machine's local network")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: {args.site} holds no index.html: build it first (./scripts/web)")
    site = Site(args.site)
    # Compressed before the first request, so no visit waits for it.
    for name in sorted(os.listdir(site.root)):
        full = os.path.join(site.root, name)
        if os.path.isfile(full) and os.path.splitext(name)[1] in COMPRESSED:
            site.gzipped(full)
    server = Server(("0.0.0.0" if args.lan else "127.0.0.1", args.port),
                                             handler_for(site))
    server.verbose = args.verbose
    port = server.server_address[1]
    print(f"serve: Fabula at http://127.0.0.1:{port}/", flush=True)
    if args.lan:
        for address in lan_addresses():
            print(f"serve: on the local network at http://{address}:{port}/ (no offline copy or second-tab "
                  f"check there: a browser allows those only on https or 127.0.0.1)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
