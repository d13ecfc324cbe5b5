# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for GitHub's issues API on a loopback HTTPS port, for the crash reporter's tests.
    python3 loopback_tracker.py CERT KEY RECORD [--pull-request-title TITLE]
Prints its port on the first line, then serves until killed. Every request is appended to RECORD as a
JSON line (method, path, headers, body). Open issues live in memory; a token "refused" is answered 401."""
import argparse
import http.server
import json
import ssl
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("record")
    parser.add_argument("--pull-request-title")
    options = parser.parse_args()
    issues = []
    if options.pull_request_title:
        issues.append({"number": 90, "title": options.pull_request_title, "pull_request": {},
                       "html_url": "https://tracker.test/pull/90"})

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def answer(self, status, value):
            body = json.dumps(value).encode()
            self.send_response(status)
            self.send_header("content-type", "application/json")
            self.send_header("content-length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def handle_any(self, method):
            length = int(self.headers.get("content-length") or 0)
            body = self.rfile.read(length).decode() if length else ""
            with open(options.record, "a") as record:
                record.write(json.dumps({"method": method, "path": self.path, "headers": dict(self.headers.items()),
                                         "body": body}) + "\n")
            if self.headers.get("authorization") == "Bearer refused":
                return self.answer(401, {"message": "Bad credentials"})
            path = self.path.split("?")[0]
            parts = path.strip("/").split("/")
            if method == "GET" and len(parts) == 4 and parts[3] == "issues":
                return self.answer(200, issues)
            if method == "POST" and len(parts) == 4 and parts[3] == "issues":
                created = json.loads(body)
                number = len(issues) + 1
                issue = {"number": number, "title": created["title"], "html_url": f"https://tracker.test/issues/{number}"}
                issues.append(issue)
                return self.answer(201, issue)
            if method == "POST" and len(parts) == 6 and parts[5] == "comments":
                return self.answer(201, {"id": 1})
            return self.answer(404, {"message": "Not Found"})

        def do_GET(self):
            self.handle_any("GET")

        def do_POST(self):
            self.handle_any("POST")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
