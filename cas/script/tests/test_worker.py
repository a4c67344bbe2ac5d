# The worker process end to end: ready message, one answer per request in
# order, a clean protocol stream, survival of bad lines, and retrying a failed
# start-up on the next request.
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from tests.support import SCRIPT_DIR, X, n

WORKER = os.path.join(SCRIPT_DIR, "algebra_worker.py")
TIMEOUT = 60


def request(rid, op, *sources, cplx=False):
    return json.dumps({"id": rid, "op": op, "sources": list(sources), "complex": cplx})


class Worker:
    """A worker process whose stdout lines are read with a time limit."""

    def __init__(self, args, preexec_fn=None):
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, preexec_fn=preexec_fn)
        self.lines = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for raw in self.proc.stdout:
            self.lines.put(raw)
        self.lines.put(None)

    def send(self, line):
        self.proc.stdin.write(line.encode("utf-8") + b"\n")
        self.proc.stdin.flush()

    def receive(self):
        raw = self.lines.get(timeout=TIMEOUT)
        if raw is None:
            raise AssertionError("the worker closed its output")
        return json.loads(raw.decode("utf-8"))

    def finish(self):
        """Closes stdin; returns (remaining stdout lines, stderr, exit code)."""
        self.proc.stdin.close()
        rest = []
        while True:
            raw = self.lines.get(timeout=TIMEOUT)
            if raw is None:
                break
            rest.append(raw)
        code = self.proc.wait(timeout=TIMEOUT)
        stderr = self.proc.stderr.read().decode("utf-8", errors="replace")
        self.proc.stderr.close()
        self.proc.stdout.close()
        return rest, stderr, code


class JsonLinesLoop(unittest.TestCase):
    def test_requests_are_answered_in_order_and_bad_lines_survived(self):
        worker = Worker([sys.executable, "-B", "-I", WORKER])
        self.assertEqual(worker.receive(), {"type": "ready"})
        worker.send(request(1, "diff", "(%s ** %s)" % (X, n(3)), X))
        worker.send("this is not json")
        worker.send('{"id": 2, "op": "diff", ')
        worker.send("")
        worker.send("[1, 2]")
        worker.send(json.dumps({"id": 3, "op": "diff", "sources": "x", "complex": False}))
        worker.send(request(4, "solve", 'Ne(Sym("θ"), %s)' % n(3)))
        worker.send(request(5, "simplify", '__import__("os").system("echo hacked")'))
        worker.send(request(6, "solve", "Eq((%s ** %s), (-%s))" % (X, n(2), n(1)), X, cplx=True))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 1, "answer": {"ok": True, "expr": "3x^2"}})
        bad_json = worker.receive()
        self.assertEqual(bad_json["id"], 2)
        self.assertFalse(bad_json["answer"]["ok"])
        self.assertTrue(bad_json["answer"]["error"].startswith("Symbolic engine error: JSONDecodeError: "))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 3, "answer": {
            "ok": False, "error": "Symbolic engine error: TypeError: sources must be a list of texts"}})
        self.assertEqual(worker.receive(), {"type": "answer", "id": 4, "answer": {"ok": True, "display": "θ ≠ 3"}})
        refused = worker.receive()
        self.assertEqual(refused["id"], 5)
        self.assertFalse(refused["answer"]["ok"])
        self.assertTrue(refused["answer"]["error"].startswith("The symbolic engine can't read this input: "))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 6, "answer": {
            "ok": True, "expr": "[-i, i]", "display": "x = -i, x = i"}})
        rest, stderr, code = worker.finish()
        self.assertEqual(rest, [])
        self.assertEqual(code, 0)
        self.assertNotIn("hacked", stderr)
        self.assertEqual(stderr.count("skipped a request without a readable id"), 2)

    def test_stray_prints_never_reach_the_protocol_stream(self):
        noisy = (
            "import os, sys\n"
            "sys.path.insert(0, %r)\n"
            "import algebra_service, algebra_worker\n"
            "plain_run = algebra_service.run\n"
            "def run(*args):\n"
            "    print('printed by the computation')\n"
            "    os.write(1, b'written to fd 1\\n')\n"
            "    return plain_run(*args)\n"
            "algebra_service.run = run\n"
            "sys.exit(algebra_worker.main())\n" % SCRIPT_DIR)
        worker = Worker([sys.executable, "-B", "-I", "-c", noisy])
        self.assertEqual(worker.receive(), {"type": "ready"})
        worker.send(request(1, "expand", "((%s + %s) ** %s)" % (X, n(1), n(2))))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 1, "answer": {"ok": True, "expr": "x^2 + 2x + 1"}})
        rest, stderr, code = worker.finish()
        self.assertEqual((rest, code), ([], 0))
        self.assertIn("printed by the computation", stderr)
        self.assertIn("written to fd 1", stderr)

    def test_failed_start_is_reported_and_retried_on_the_next_request(self):
        fake_dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, fake_dir, True)
        fake = os.path.join(fake_dir, "sympy.py")
        with open(fake, "w") as f:
            f.write("raise ImportError('no algebra library here')\n")
        starter = (
            "import runpy, sys\n"
            "sys.path.insert(0, %r)\n"
            "sys.argv = [%r]\n"
            "runpy.run_path(%r, run_name='__main__')\n" % (fake_dir, WORKER, WORKER))
        worker = Worker([sys.executable, "-B", "-I", "-c", starter])
        worker.send(request(1, "diff", X))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 1, "answer": {
            "ok": False, "error": "The symbolic engine couldn't start: no algebra library here"}})
        os.remove(fake)
        worker.send(request(2, "diff", X))
        self.assertEqual(worker.receive(), {"type": "ready"})
        self.assertEqual(worker.receive(), {"type": "answer", "id": 2, "answer": {"ok": True, "expr": "1"}})
        rest, stderr, code = worker.finish()
        self.assertEqual((rest, code), ([], 0))
        self.assertIn("couldn't load the service", stderr)


class Limits(unittest.TestCase):
    def test_big_integers_print_up_to_the_worker_limit_and_beyond_it_say_so(self):
        worker = Worker([sys.executable, "-B", "-I", WORKER])
        self.assertEqual(worker.receive(), {"type": "ready"})
        worker.send(request(1, "expand", "(%s ** %s)" % (n(2), n(15000))))
        worker.send(request(2, "expand", "(%s ** %s)" % (n(2), n(150000))))
        first = worker.receive()["answer"]
        self.assertTrue(first["ok"], first)
        self.assertEqual(len(first["expr"]), 4516)  # past Python's own limit of 4300
        self.assertTrue(first["expr"].startswith("281796087963") and first["expr"].endswith("509376"), first)
        self.assertEqual(worker.receive()["answer"], {
            "ok": False, "error": "The result has more than 20000 digits, too many to show"})
        worker.finish()

    @unittest.skipUnless(hasattr(os, "fork"), "the cap is set between fork and exec")
    def test_a_request_past_the_memory_cap_says_so_and_the_worker_lives_on(self):
        import resource

        def cap():
            resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

        worker = Worker([sys.executable, "-B", "-I", WORKER], preexec_fn=cap)
        self.assertEqual(worker.receive(), {"type": "ready"})
        worker.send(request(1, "simplify", "eye(%s)" % n(12000)))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 1, "answer": {
            "ok": False, "error": "The symbolic engine ran out of memory on this request"}})
        worker.send(request(2, "diff", X))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 2, "answer": {"ok": True, "expr": "1"}})
        worker.finish()


class WarmUp(unittest.TestCase):
    def start(self, steps):
        # The worker with its own warm-up steps; every call of run() is
        # logged to stderr as "run <op>".
        starter = (
            "import sys\n"
            "sys.path.insert(0, %r)\n"
            "import algebra_service, algebra_worker\n"
            "plain_run = algebra_service.run\n"
            "def run(op, *args):\n"
            "    sys.stderr.write('run %%s\\n' %% op)\n"
            "    return plain_run(op, *args)\n"
            "algebra_service.run = run\n"
            "algebra_worker.WARM_UP = %r\n"
            "sys.exit(algebra_worker.main())\n" % (SCRIPT_DIR, steps))
        return Worker([sys.executable, "-B", "-I", "-c", starter])

    def test_idle_worker_warms_up_each_step_once(self):
        worker = self.start((("expand", [X], False), ("simplify", [X], False)))
        self.assertEqual(worker.receive(), {"type": "ready"})
        time.sleep(1.0)
        worker.send(request(1, "diff", "(%s ** %s)" % (X, n(2)), X))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 1, "answer": {"ok": True, "expr": "2x"}})
        # Warming up is over: the main thread reads the requests itself from
        # here on, in order, and ends cleanly when stdin closes.
        worker.send(request(2, "diff", "(%s ** %s)" % (X, n(3)), X))
        worker.send(request(3, "factor", n(7)))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 2, "answer": {"ok": True, "expr": "3x^2"}})
        self.assertEqual(worker.receive()["id"], 3)
        rest, stderr, code = worker.finish()
        self.assertEqual((rest, code), ([], 0))
        self.assertEqual([line for line in stderr.splitlines() if line.startswith("run ")],
                         ["run expand", "run simplify", "run diff", "run diff", "run factor"])

    def test_a_request_interrupts_a_long_warm_up_step(self):
        # Factoring this product runs for minutes; the request must not wait.
        slow = ("factor", ["(Integer(3000000000000000000012367) * Integer(7000000000000000000000001153))"], False)
        worker = self.start((slow,))
        self.assertEqual(worker.receive(), {"type": "ready"})
        time.sleep(0.5)  # the step is running by now
        sent = time.monotonic()
        worker.send(request(1, "diff", "(%s ** %s)" % (X, n(3)), X))
        self.assertEqual(worker.receive(), {"type": "answer", "id": 1, "answer": {"ok": True, "expr": "3x^2"}})
        self.assertLess(time.monotonic() - sent, 5.0)
        worker.proc.kill()  # the interrupted step goes on once the worker is idle again
        worker.finish()


if __name__ == "__main__":
    unittest.main()
