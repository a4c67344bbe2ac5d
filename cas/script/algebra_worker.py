# The algebra service as a child process: one JSON request per line on stdin,
# one JSON message per line on stdout. Only protocol lines ever reach stdout;
# anything SymPy prints goes to stderr.
"""JSON-lines worker around ``algebra_service.run``.

Messages out: ``{"type": "ready"}`` once the service is loaded, and
``{"type": "answer", "id": n, "answer": {...}}`` for every request
``{"id": n, "op": ..., "sources": [...], "complex": bool}``.
"""

import importlib
import json
import os
import re
import sys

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


def _failure(err):
    return {"ok": False, "error": "Symbolic engine error: %s: %s" % (type(err).__name__, err)}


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


def serve(stdin, out):
    """Answers requests from the binary stream stdin until it ends."""

    def send(message):
        out.write(json.dumps(message) + "\n")
        out.flush()

    service, error = _load()
    if service is not None:
        send({"type": "ready"})
    else:
        _log("couldn't load the service: " + error)

    while True:
        raw = stdin.readline()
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
        try:
            answer = json.loads(service.run(
                request["op"], json.dumps(request["sources"]), request.get("complex", False)))
        except Exception as err:  # the loop outlives every request
            answer = _failure(err)
        send({"type": "answer", "id": rid, "answer": answer})


def main():
    out = _protocol_stream()
    try:
        serve(sys.stdin.buffer, out)
    except (BrokenPipeError, KeyboardInterrupt):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
