# The algebra service as a child process: one JSON request per line on stdin,
# one JSON message per line on stdout. Only protocol lines ever reach stdout;
# anything SymPy prints goes to stderr.
"""JSON-lines worker around ``algebra_service.run``.

Messages out: ``{"type": "ready"}`` once the service is loaded, and
``{"type": "answer", "id": n, "answer": {...}}`` for every request
``{"id": n, "op": ..., "sources": [...], "complex": bool}``.

While no request waits, the worker warms up the first call of each kind of
operation (SymPy builds much on first use); a request that arrives during a
warm-up step interrupts it, so warming never holds an answer back.
"""

import _thread
import importlib
import json
import os
import queue
import re
import signal
import sys
import threading

_HERE = os.path.dirname(os.path.abspath(__file__))
_ID_RE = re.compile(r'"id"\s*:\s*(-?\d+)')


def _log(text):
    sys.stderr.write("algebra worker: %s\n" % text)
    sys.stderr.flush()


def _protocol_stream():
    """Keeps the real stdout for protocol lines and points fd 1 and
    sys.stdout at stderr, so stray prints cannot corrupt the stream."""
    sys.stdout.flush()
    fd = os.dup(1)
    os.dup2(2, 1)
    sys.stdout = sys.stderr
    return os.fdopen(fd, "w", encoding="utf-8", newline="\n")


def _load():
    """Imports the service; returns (module, None) or (None, message)."""
    if _HERE not in sys.path:
        sys.path.insert(0, _HERE)
    importlib.invalidate_caches()  # a retry must see files fixed since the last try
    try:
        import algebra_service
        return algebra_service, None
    except Exception as err:  # any load failure is reported, the next request retries
        for name in ("algebra_service", "source_reader", "step_rules"):
            sys.modules.pop(name, None)
        return None, str(err) or type(err).__name__


# Answers with more digits than this are refused with a sentence: the
# calculator reads numbers as doubles, and more digits only cost time (turning
# an integer into text takes time that grows with the square of its length).
MAX_INTEGER_DIGITS = 20000
OUT_OF_MEMORY = "The symbolic engine ran out of memory on this request"


def _failure(err):
    if isinstance(err, MemoryError):
        return {"ok": False, "error": OUT_OF_MEMORY}
    return {"ok": False, "error": "Symbolic engine error: %s: %s" % (type(err).__name__, err)}


def _raise_integer_digit_limit():
    # Python's own limit (4300 digits) turns ordinary answers such as
    # factorials into a raw ValueError.
    if hasattr(sys, "set_int_max_str_digits"):
        sys.set_int_max_str_digits(MAX_INTEGER_DIGITS)


def _read_request(line):
    """Returns (request, id, problem): request is None when the line is unusable;
    id is None when no request number could be read at all."""
    try:
        request = json.loads(line)
    except ValueError as err:
        m = _ID_RE.search(line)
        return None, (int(m.group(1)) if m else None), err
    if not isinstance(request, dict):
        return None, None, TypeError("a request must be an object")
    rid = request.get("id")
    if not isinstance(rid, int) or isinstance(rid, bool):
        return None, None, TypeError("a request needs a whole-number id")
    op = request.get("op")
    sources = request.get("sources")
    cplx = request.get("complex", False)
    if not isinstance(op, str):
        return None, rid, TypeError("op must be text")
    if not isinstance(sources, list) or not all(isinstance(s, str) for s in sources):
        return None, rid, TypeError("sources must be a list of texts")
    if not isinstance(cplx, bool):
        return None, rid, TypeError("complex must be true or false")
    return request, rid, None


# One small request per step, cheapest kinds first. Each runs through run()
# so the reader and the printer warm up too.
_X = 'Sym("x")'
WARM_UP = (
    ("diff", ['(Sym("x") ** Integer(3))', _X], False),
    ("factor", ['((Sym("x") ** Integer(2)) - Integer(1))'], False),
    ("expand", ['((Sym("x") + Integer(1)) ** Integer(3))'], False),
    ("limit", ['(sin(Sym("x")) / Sym("x"))', _X, "Integer(0)"], False),
    ("integrate", ['(Sym("x") ** Integer(2))', _X], False),
    ("diff", ['(sin(Sym("x")) * exp(Sym("x")))', _X], False),
    ("integrate", ['(Sym("x") ** Integer(2))', _X, "Integer(0)", "Integer(1)"], False),
    ("solve", ['Eq((Sym("x") ** Integer(2)), Integer(4))', _X], False),
    ("apart", ['(Integer(1) / ((Sym("x") ** Integer(2)) - Integer(1)))', _X], False),
    ("eigenvals", ["Matrix([[Integer(1), Integer(2)], [Integer(3), Integer(4)]])"], False),
    ("integrate", ['(Sym("x") * exp(Sym("x")))', _X], False),
    ("simplify", ['((sin(Sym("x")) ** Integer(2)) + (cos(Sym("x")) ** Integer(2)))'], False),
    ("solve", ['Ge((Sym("x") ** Integer(2)), Integer(4))', _X], False),
    ("taylor", ['exp(Sym("x"))', _X], False),
    ("integral_steps", ['(Sym("x") * exp(Sym("x")))', _X], False),
    ("solve", ['Eq(sin(Sym("x")), Integer(0))', _X], False),
)
# Warm up only once no request has come for this long, so a burst of
# requests (one sent as the previous is answered) is not interrupted.
WARM_UP_IDLE_S = 0.05
_MAX_INTERRUPTIONS = 3


class _WarmUpInterrupted(BaseException):
    """Raised inside a warm-up step when a request arrives. A BaseException,
    so SymPy's own "except Exception" clauses cannot swallow it."""


class _WarmUp:
    """The pending warm-up steps and the switch that lets a request arriving
    on the reader thread interrupt the one running on the main thread."""

    def __init__(self):
        self._steps = []
        self._running = False  # only the main thread writes it
        self._adopted = False
        self._lock = threading.Lock()
        self._interrupt_sent = False
        self._handler_installed = False

    def install(self):
        # Signals can only be handled on the main thread; elsewhere (a test
        # calling serve() from a thread) the steps just run to their end.
        if threading.current_thread() is not threading.main_thread():
            return
        self._previous = signal.signal(signal.SIGINT, self._on_interrupt)
        self._handler_installed = True

    def uninstall(self):
        if self._handler_installed:
            signal.signal(signal.SIGINT, self._previous)
            self._handler_installed = False

    def _on_interrupt(self, signum, frame):
        # Runs on the main thread between two bytecodes. Outside a step the
        # interruption is stale (the step ended first) and is ignored.
        if self._running:
            raise _WarmUpInterrupted()

    def adopt(self, steps):
        """Starts warming up with these steps (once the service is loaded)."""
        with self._lock:
            self._steps = [[step, 0] for step in steps]
            self._adopted = True

    def pending(self):
        return bool(self._steps)

    def finished(self):
        """Whether warming up is over: adopted, no step left, none running."""
        with self._lock:
            return self._adopted and not self._steps and not self._running

    def request_arrived(self):
        """Called by the reader thread for every line it queues."""
        with self._lock:
            if self._running and not self._interrupt_sent and self._handler_installed:
                self._interrupt_sent = True
                _thread.interrupt_main(signal.SIGINT)

    def run_one(self, service):
        with self._lock:
            entry = self._steps.pop(0)
            (op, sources, cplx), tries = entry
            self._interrupt_sent = False
            self._running = True
        try:
            service.run(op, json.dumps(sources), cplx)
        except _WarmUpInterrupted:
            entry[1] += 1
            if entry[1] < _MAX_INTERRUPTIONS:
                self._steps.append(entry)  # tried again at the next quiet moment
        except Exception:  # a warm-up step never matters to anyone
            pass
        finally:
            self._running = False


def serve(stdin, out, warm_up=WARM_UP, idle_s=WARM_UP_IDLE_S):
    """Answers requests from the binary stream stdin until it ends."""

    def send_text(text):
        out.write(text + "\n")
        out.flush()

    def send(message):
        send_text(json.dumps(message))

    _raise_integer_digit_limit()
    warmer = _WarmUp()
    lines = queue.Queue()  # (line, whether the reader stops after it)

    def pump():
        # A thread of its own reads stdin while warming up, so the main
        # thread can tell that a request waits without select() (which
        # Windows pipes lack). Once warming up is over the main thread reads
        # the rest itself: one thread hop less per request.
        while True:
            raw = stdin.readline()
            last = not raw or warmer.finished()
            lines.put((raw, last))
            warmer.request_arrived()
            if last:
                return

    threading.Thread(target=pump, name="algebra-stdin", daemon=True).start()

    service, error = _load()
    if service is not None:
        send({"type": "ready"})
        warmer.adopt(warm_up)
    else:
        _log("couldn't load the service: " + error)
    warmer.install()
    try:
        _answer_requests(_LineSource(stdin, lines), send, send_text, service, warmer, warm_up, idle_s)
    finally:
        warmer.uninstall()


class _LineSource:
    """Request lines: from the reader thread's queue until it has queued
    its last, then straight from stdin (main thread only)."""

    def __init__(self, stdin, lines):
        self.stdin = stdin
        self.lines = lines
        self.direct = False

    def take(self, item):
        raw, last = item
        self.direct = last
        return raw


def _next_line(source, service, warmer, idle_s):
    if source.direct:
        return source.stdin.readline()  # warming up is over for good
    while service is not None and warmer.pending():
        try:
            return source.take(source.lines.get(timeout=idle_s))
        except queue.Empty:
            warmer.run_one(service)
    return source.take(source.lines.get())


def _answer_requests(source, send, send_text, service, warmer, warm_up, idle_s):
    while True:
        raw = _next_line(source, service, warmer, idle_s)
        if not raw:
            return
        line = raw.decode("utf-8", errors="replace").strip()
        if not line:
            continue
        request, rid, problem = _read_request(line)
        if request is None:
            if rid is None:
                _log("skipped a request without a readable id: %s" % problem)
            else:
                send({"type": "answer", "id": rid, "answer": _failure(problem)})
            continue
        if service is None:
            service, error = _load()
            if service is None:
                send({"type": "answer", "id": rid, "answer": {
                    "ok": False, "error": "The symbolic engine couldn't start: " + error}})
                continue
            send({"type": "ready"})
            warmer.adopt(warm_up)
        try:
            answer = service.run(request["op"], json.dumps(request["sources"]), request.get("complex", False))
            if not isinstance(answer, str):
                raise TypeError("the service answered %s instead of text" % type(answer).__name__)
        except Exception as err:  # the loop outlives every request (MemoryError included)
            answer = json.dumps(_failure(err))
        # run() already gives JSON text: spliced in, not decoded and encoded again.
        send_text('{"type": "answer", "id": %d, "answer": %s}' % (rid, answer))


def main():
    out = _protocol_stream()
    try:
        serve(sys.stdin.buffer, out, WARM_UP, WARM_UP_IDLE_S)
    except (BrokenPipeError, KeyboardInterrupt):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
