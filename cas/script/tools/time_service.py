# Times the algebra service inside Python: the bare SymPy call, the same
# request through run() (reader, printer, JSON), and SymPy's import. Set next
# to bench/algebra_bench (the round trip through the worker process), the
# difference is what the process boundary costs per warm request.
"""Usage: python3 -I tools/time_service.py [repeats]"""

import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, HERE)

start = time.perf_counter()
import sympy  # noqa: E402
sympy_import_s = time.perf_counter() - start
start = time.perf_counter()
import algebra_service  # noqa: E402
import step_rules  # noqa: E402
service_import_s = time.perf_counter() - start

x = sympy.Symbol("x", real=True)
X = 'Sym("x")'

# (label, direct SymPy call, the same request as the interface sends it)
CASES = [
    ("diff x^3", lambda: sympy.diff(x**3, x), ("diff", ["(%s ** Integer(3))" % X, X])),
    ("integrate x^2", lambda: sympy.integrate(x**2, x), ("integrate", ["(%s ** Integer(2))" % X, X])),
    ("solve x^2 = 4", lambda: sympy.solveset(sympy.Eq(x**2, 4), x, sympy.S.Reals),
     ("solve", ["Eq((%s ** Integer(2)), Integer(4))" % X, X])),
    ("factor x^2 - 1", lambda: sympy.factor(x**2 - 1), ("factor", ["((%s ** Integer(2)) - Integer(1))" % X])),
    ("integral_steps x e^x", lambda: step_rules.integral_steps(x * sympy.exp(x), x),
     ("integral_steps", ["(%s * exp(%s))" % (X, X), X])),
    ("factor 7", lambda: sympy.factorint(7), ("factor", ["Integer(7)"])),
]


def median_s(fn, repeats):
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return statistics.median(times)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    print("import sympy %.0f ms, service script %.0f ms" % (sympy_import_s * 1e3, service_import_s * 1e3))
    print("%-22s %12s %12s %12s %12s" % ("request", "first run()", "SymPy (us)", "run() (us)", "run - SymPy"))
    for label, direct, (op, sources) in CASES:
        text = json.dumps(sources)
        t = time.perf_counter()
        algebra_service.run(op, text, False)  # first call in this interpreter
        first_ms = (time.perf_counter() - t) * 1e3
        direct()
        sympy_s = median_s(direct, repeats)
        run_s = median_s(lambda: algebra_service.run(op, text, False), repeats)
        print("%-22s %9.1f ms %12.1f %12.1f %12.1f"
              % (label, first_ms, sympy_s * 1e6, run_s * 1e6, (run_s - sympy_s) * 1e6))


if __name__ == "__main__":
    main()
