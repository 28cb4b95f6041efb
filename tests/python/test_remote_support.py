"""Local services for the remote recognizer tests: HTTP(S) servers on 127.0.0.1
that the tests start and stop, a port that refuses, and one that never accepts."""

import contextlib
import http.server
import json
import socket
import ssl
import threading

# How long a stalled handler waits at most before it gives up on its own.
STALL_LIMIT = 10.0


class Reply:
    """What the server answers to a POST: status, body and headers, and the
    reason phrase of the status line when it is not the standard one."""

    def __init__(self, status=200, body=b"{}", headers=None, stall=False, endless=None,
                 reason=None, drip_every=None, drip_headers=False):
        self.status = status
        self.reason = reason
        self.body = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.headers = headers or {"Content-Type": "application/json"}
        self.stall = stall
        # bytes repeated without end (up to ENDLESS_LIMIT), with no length given
        self.endless = endless
        # the answer written one byte every `drip_every` seconds: the body only,
        # or the status line's rest and the headers too
        self.drip_every = drip_every
        self.drip_headers = drip_headers


# Where an endless body stops on its own, so a client that reads all stays bounded.
ENDLESS_LIMIT = 256 * 1024 * 1024


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):  # keep test output quiet
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        service = self.server.service
        service.requests.append(
            {"path": self.path, "headers": dict(self.headers.items()), "body": body}
        )
        reply = service.reply(self.path, body) if callable(service.reply) else service.reply
        if reply.stall:
            service.release.wait(STALL_LIMIT)
            return
        if reply.drip_every is not None:
            self._drip(service, reply)
            return
        self.send_response(reply.status, reply.reason)
        for key, value in reply.headers.items():
            self.send_header(key, value)
        if reply.endless is not None:
            self._send_endless(service, reply.endless)
            return
        self.send_header("Content-Length", str(len(reply.body)))
        self.end_headers()
        self.wfile.write(reply.body)

    def _drip(self, service, reply):
        self.close_connection = True
        head = [f"HTTP/1.1 {reply.status} OK\r\n".encode()]
        head += [f"{k}: {v}\r\n".encode() for k, v in reply.headers.items()]
        head.append(f"Content-Length: {len(reply.body)}\r\n\r\n".encode())
        head = b"".join(head)
        if not reply.drip_headers:
            self.wfile.write(head)
            self.wfile.flush()
        slow = (head if reply.drip_headers else b"") + reply.body
        try:
            for i in range(len(slow)):
                if service.release.wait(reply.drip_every):
                    return
                self.wfile.write(slow[i : i + 1])
                self.wfile.flush()
        except OSError:  # the client hung up
            pass

    def _send_endless(self, service, piece):
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        chunk = piece * max(1, 65536 // len(piece))
        try:
            while service.sent < ENDLESS_LIMIT and not service.release.is_set():
                self.wfile.write(chunk)
                service.sent += len(chunk)
        except OSError:  # the client stopped reading
            pass


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def handle_error(self, request, client_address):
        # Failed TLS handshakes are what some tests are about; count, don't print.
        self.service.errors += 1


class Service:
    """One server: `reply` is a Reply or a callable (path, body) -> Reply."""

    def __init__(self, reply=None, tls=None):
        self.reply = reply or Reply()
        self.requests = []
        self.errors = 0
        self.sent = 0  # bytes of endless bodies written
        self.release = threading.Event()
        self._server = _Server(("127.0.0.1", 0), _Handler)
        self._server.service = self
        if tls is not None:
            self._server.socket = tls.wrap_socket(
                self._server.socket, server_side=True, do_handshake_on_connect=False
            )
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(
            target=self._server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True
        )

    def url(self, path="/ner", scheme="http", host="127.0.0.1"):
        return f"{scheme}://{host}:{self.port}{path}"

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self.release.set()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(STALL_LIMIT)


@contextlib.contextmanager
def refusing_port():
    """A port on 127.0.0.1 that is bound but not listening: connections are refused."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    try:
        yield sock.getsockname()[1]
    finally:
        sock.close()


@contextlib.contextmanager
def unaccepted_port():
    """A listening port whose accept queue is full: a new connection never completes."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    try:
        for _ in range(4):
            filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            filler.setblocking(False)
            filler.connect_ex(("127.0.0.1", port))
            fillers.append(filler)
        yield port
    finally:
        for filler in fillers:
            filler.close()
        listener.close()


def server_context(cert):
    """A server-side TLS context presenting `cert` (a trustme LeafCert)."""
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    cert.configure_cert(context)
    return context


def mutual_context(cert, client_ca):
    """Like server_context, and requiring a client certificate issued by `client_ca`."""
    context = server_context(cert)
    context.verify_mode = ssl.CERT_REQUIRED
    client_ca.configure_trust(context)
    return context


def ner_answer(*findings):
    return {"entities": [dict(zip(("entity_type", "start", "end", "score"), f)) for f in findings]}
