#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the download tests: it stands in for NHC's host.

Started by a test, it prints its port on the first line of standard output and serves until its
standard input closes (so that it never outlives the test that started it). The test sets what
each path answers with requests to /_control (never passed to the program under test):

  /_control?path=/index-at.xml&mode=serve&file=FILE   the file, with an ETag and Last-Modified;
                                                      a request carrying either gets a 304
  ...&mode=replay&files=F1,F2,...                     the files in turn: each 200 moves to the next
                                                      (the last one stays)
  ...&mode=status&code=500                            that status, with a short text body
  ...&mode=cut&file=FILE                              the file's announced length, half its bytes,
                                                      then the connection closed
  ...&mode=html                                       a web page (200, text/html)
  ...&mode=slow&seconds=S&file=FILE                   the file after S seconds
  ...&mode=redirect&to=URL                            a 302 to URL
  /_control?path=*&...                                the same for every path not set
  /_log                                               the requests so far, one a line: the path,
                                                      If-None-Match, If-Modified-Since, User-Agent
                                                      separated by tabs; /_log?clear=1 empties it

A connection that is refused is a port with no server: the test stops this one, or asks for a
port that nothing listens on. With the arguments --tls CERT KEY it speaks HTTPS with that
certificate (one the system does not trust, to see that the client refuses it); --serve PATH
FILE sets a path's answer from the start (the only way to set one for a server speaking TLS);
--close ends the connection after every answer, as a server does after minutes between polls;
--redirect PATH URL makes PATH answer with a 302 to URL from the start.
"""
import hashlib
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

routes = {}
close_each = False  # every answer ends its connection (--close)
requests_log = []
lock = threading.Lock()

HTML_PAGE = (b"<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>\n"
             b"<body><h1>The page is being updated</h1></body></html>\n")
START_OF_TIME = 1_600_000_000


def http_date(seconds):
    return time.strftime("%a, %d %b %Y %H:%M:%S GMT", time.gmtime(seconds))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # An answer leaves in one piece: written apart, its headers and body would meet the client's
    # delayed acknowledgement on a kept-alive connection and wait 40 ms for it.
    wbufsize = 1 << 16
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def end_headers(self):
        if close_each:
            self.send_header("Connection", "close")
            self.close_connection = True
        super().end_headers()

    def send_bytes(self, code, body, content_type, extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path == "/_control":
            with lock:
                routes[query.pop("path", "*")] = dict(query, position=0)
            return self.send_bytes(200, b"ok\n", "text/plain")
        if url.path == "/_log":
            with lock:
                text = "".join(line + "\n" for line in requests_log)
                if query.get("clear"):
                    requests_log.clear()
            return self.send_bytes(200, text.encode(), "text/plain")
        with lock:
            requests_log.append("\t".join([url.path, self.headers.get("If-None-Match", ""),
                                           self.headers.get("If-Modified-Since", ""),
                                           self.headers.get("User-Agent", "")]))
            route = routes.get(url.path) or routes.get("*")
        if route is None:
            return self.send_bytes(404, b"not here\n", "text/plain")
        mode = route.get("mode", "serve")
        if mode == "status":
            return self.send_bytes(int(route["code"]), b"the server failed\n", "text/plain")
        if mode == "html":
            return self.send_bytes(200, HTML_PAGE, "text/html")
        if mode == "redirect":
            return self.send_bytes(302, b"moved\n", "text/plain", [("Location", route["to"])])
        if mode == "slow":
            time.sleep(float(route["seconds"]))
        if mode == "replay":
            files = route["files"].split(",")
            name = files[min(route["position"], len(files) - 1)]
        else:
            name = route["file"]
        with open(name, "rb") as source:
            body = source.read()
        if mode == "cut":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return

        tag = '"' + hashlib.sha1(body).hexdigest()[:16] + '"'
        modified = http_date(START_OF_TIME + int(hashlib.sha1(body).hexdigest()[:6], 16))
        if self.headers.get("If-None-Match") == tag or (
                "If-None-Match" not in self.headers
                and self.headers.get("If-Modified-Since") == modified):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "replay":
            with lock:
                route["position"] += 1
        content_type = "application/xml" if name.endswith(".xml") else "text/plain"
        self.send_bytes(200, body, content_type, [("ETag", tag), ("Last-Modified", modified)])


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    arguments = sys.argv[1:]
    while arguments:
        if arguments[0] == "--tls":
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(arguments[1], arguments[2])
            server.socket = context.wrap_socket(server.socket, server_side=True)
            arguments = arguments[3:]
        elif arguments[0] == "--close":
            global close_each
            close_each = True
            arguments = arguments[1:]
        elif arguments[0] == "--redirect":
            routes[arguments[1]] = {"mode": "redirect", "to": arguments[2], "position": 0}
            arguments = arguments[3:]
        elif arguments[0] == "--serve":
            routes[arguments[1]] = {"mode": "serve", "file": arguments[2], "position": 0}
            arguments = arguments[3:]
        else:
            sys.exit("feed_server.py: unknown argument " + arguments[0])
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes the pipe, or ends
    os._exit(0)


if __name__ == "__main__":
    main()
