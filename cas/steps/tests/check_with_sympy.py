"""Checks every worked step against SymPy.

Runs the sympy_cases program (its path is the first argument) for
"derivatives" or "equations" and reads each case through the algebra
service's own source reader. A derivative step passes when its result and
SymPy's derivative of its tree agree (simplify of the difference is 0, or
the values agree at several points); an equation case passes when each
step's equations hold only at roots of the equation and the solutions are
exactly SymPy's. Any wrong step fails the run.
"""

import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "script"))

import sympy  # noqa: E402
import algebra_service  # noqa: E402

POINTS = [0.31, 0.57, 0.83, 1.27, 1.91, 2.63, -0.44, -1.38]
OTHERS = {"a": sympy.Rational(17, 10)}


def read(source, cplx=False):
    return algebra_service._read_sources(json.dumps([source]), cplx)[0]


def value(expr, x, point):
    subs = {x: point}
    for s in expr.free_symbols:
        if s.name in OTHERS:
            subs[s] = OTHERS[s.name]
    try:
        v = complex(sympy.N(expr.subs(subs), 30))
    except (TypeError, ValueError, ZeroDivisionError):
        return None
    if v != v or abs(v) == float("inf") or abs(v) > 1e12:
        return None
    return v


def same_function(a, b, x):
    """Agreement at several points, else simplify(a - b) == 0."""
    agreed = 0
    for p in POINTS:
        va, vb = value(a, x, p), value(b, x, p)
        if va is None or vb is None:
            continue
        if abs(va - vb) > 1e-8 * (1 + abs(vb)):
            return False
        agreed += 1
    if agreed >= 3:
        return True
    return sympy.simplify(a - b) == 0


def check_derivatives(lines):
    failures = []
    for case in lines:
        if "error" in case:
            failures.append("%s: %s" % (case["text"], case["error"]))
            continue
        for step in case["steps"]:
            # Read as complex: cbrt is then a plain power, which SymPy
            # differentiates without sign() pieces, on the same branch as ours.
            expr, result = read(step["expr"], True), read(step["result"], True)
            x = sympy.Symbol("x")
            if not same_function(result, sympy.diff(expr, x), x):
                failures.append("%s: %s step %s, SymPy: %s" % (
                    case["text"], step["rule"], step["text"], sympy.diff(expr, x)))
    return failures


def is_root(f, x, root):
    v = value(f, x, root) if not root.free_symbols else None
    if v is not None:
        return abs(v) < 1e-9
    return sympy.simplify(f.subs(x, root)) == 0


def check_equation(case):
    cplx = case["complex"]
    x = sympy.Symbol("x") if cplx else sympy.Symbol("x", real=True)
    left, right = read(case["left"], cplx), read(case["right"], cplx)
    f = sympy.expand(left - right)
    domain = sympy.S.Complexes if cplx else sympy.S.Reals
    problems = []
    poly_f = sympy.Poly(f, x) if f.free_symbols else None
    for step in case["steps"]:
        for l_src, r_src, text in step["eqs"]:
            if step["rule"] == "given":
                continue
            g = sympy.expand(read(l_src, cplx) - read(r_src, cplx))
            if step["rule"] == "collect":
                if sympy.expand(g - f) != 0:
                    problems.append("collect %s is not the equation moved left" % text)
                continue
            if read(l_src, cplx) == x:  # x = root: a root of the equation
                if poly_f is None or not is_root(f, x, read(r_src, cplx)):
                    problems.append("%s %s is not a solution" % (step["rule"], text))
                continue
            # Every other equation is a polynomial factor of the equation.
            if poly_f is None or sympy.rem(poly_f, sympy.Poly(g, x)).as_expr() != 0:
                problems.append("%s %s is not a factor of the equation" % (step["rule"], text))
            elif step["rule"] in ("factor", "factorOut", "rationalRoot", "isolate") and step is first_reduction(case):
                if sympy.expand(g - f) != 0:
                    problems.append("%s %s is not the whole equation" % (step["rule"], text))
    if case["solutions"] is None:
        return problems  # unsolved: nothing to compare beyond the steps
    # SymPy solves only what the steps claimed to solve; an unsolved quartic
    # would cost it minutes of radicals.
    expected = sympy.solveset(sympy.Eq(left, right), x, domain)
    if case["all"]:
        if expected != domain:
            problems.append("every number is a solution, SymPy: %s" % expected)
    else:
        ours = [read(s, cplx) for s in case["solutions"]]
        if not isinstance(expected, sympy.FiniteSet) and expected != sympy.S.EmptySet:
            problems.append("solutions %s, SymPy: %s" % (ours, expected))
        else:
            theirs = list(expected)
            matched = all(any(abs(complex(sympy.N(a - b, 30))) < 1e-9 for b in theirs) for a in ours)
            covered = all(any(abs(complex(sympy.N(a - b, 30))) < 1e-9 for a in ours) for b in theirs)
            if not (matched and covered and len(ours) == len(theirs)):
                problems.append("solutions %s, SymPy: %s" % (ours, expected))
    return problems


def first_reduction(case):
    for step in case["steps"]:
        if step["rule"] not in ("given", "collect"):
            return step
    return None


def check_equations(lines):
    failures = []
    for case in lines:
        if "error" in case:
            failures.append("%s: %s" % (case["text"], case["error"]))
            continue
        for problem in check_equation(case):
            failures.append("%s%s: %s" % (case["text"], " (complex)" if case["complex"] else "", problem))
    return failures


def main():
    program, kind = sys.argv[1], sys.argv[2]
    out = subprocess.run([program, kind, "300"], check=True, capture_output=True, text=True).stdout
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    if len(lines) != 300:
        print("expected 300 cases, got %d" % len(lines))
        return 1
    failures = check_derivatives(lines) if kind == "derivatives" else check_equations(lines)
    steps = sum(len(c.get("steps", [])) for c in lines)
    for f in failures:
        print("WRONG:", f)
    print("%d %s, %d steps checked against SymPy, %d wrong" % (len(lines), kind, steps, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
