# solve: exact solution lists, the special answers (none / all), periodic
# families, described solution sets, numeric roots and systems.
import re
import time
import unittest

import mpmath
import sympy
from sympy.parsing.sympy_parser import (implicit_multiplication_application, parse_expr,
                                        standard_transformations)

from tests.support import X, Y, algebra_service, call, n

SQUARE = "(%s ** %s)" % (X, n(2))


def answer(**fields):
    return dict({"ok": True}, **fields)


_x = sympy.Symbol("x", real=True)
_n = sympy.Symbol("n", integer=True)
_IMPLICIT = standard_transformations + (implicit_multiplication_application,)


def _calculator(text):
    """A calculator text of the answers (2pi*n + pi/4) read by SymPy."""
    return parse_expr(text.replace("^", "**"), {"x": _x, "n": _n, "pi": sympy.pi}, _IMPLICIT)


def _sympy_relation(source):
    return eval(source.replace('Sym("x")', "_x").replace("Integer", "sympy.Integer")  # noqa: S307
                .replace("Rational", "sympy.Rational"),
                {"_x": _x, "sympy": sympy, "Eq": sympy.Eq, "Gt": sympy.Gt, "Ge": sympy.Ge, "Lt": sympy.Lt,
                 "sin": sympy.sin, "cos": sympy.cos, "tan": sympy.tan})


def _family_members(text, ns):
    member = _calculator(text)
    return [member.subs(_n, j) for j in ns]


def _holds(a, op, b):
    return a < b if op == "<" else a <= b


class Equations(unittest.TestCase):
    def test_finite_solutions(self):
        cases = [
            (("Eq(%s, %s)" % (SQUARE, n(4)), X), answer(expr="[-2, 2]", display="x = -2, x = 2")),
            (("Eq(%s, %s)" % (SQUARE, n(4)),), answer(expr="[-2, 2]", display="x = -2, x = 2")),
            # a bare expression is set equal to 0
            (("((%s ** %s) - %s)" % (X, n(3), X),), answer(expr="[-1, 0, 1]", display="x = -1, x = 0, x = 1")),
            ((X,), answer(expr="[0]", display="x = 0")),
            (("Eq(%s, %s)" % (SQUARE, n(2)), X),
             answer(expr="[-sqrt(2), sqrt(2)]", display="x = -sqrt(2), x = sqrt(2)")),
            (("Eq(%s, Sym(\"a\"))" % Y, Y), answer(expr="[a]", display="y = a")),
            (("Eq(Sym(\"θ\"), %s)" % n(1),), answer(expr="[1]", display="θ = 1")),
        ]
        for sources, expected in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("solve", *sources), expected)

    def test_real_and_complex_modes(self):
        no_real = "Eq(%s, (-%s))" % (SQUARE, n(1))
        self.assertEqual(call("solve", no_real, X), answer(special="none", display="", expr="[]"))
        self.assertEqual(call("solve", no_real, X, cplx=True),
                         answer(expr="[-i, i]", display="x = -i, x = i"))

    def test_special_answers(self):
        cases = [
            (("Eq(%s, %s)" % (X, X),), answer(special="all", display="")),
            ((n(0),), answer(special="all", display="")),
            ((n(5),), answer(special="none", display="", expr="[]")),
            (("Eq(Abs(%s), (-%s))" % (X, n(1)), X), answer(special="none", display="", expr="[]")),
        ]
        for sources, expected in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("solve", *sources), expected)

    def test_periodic_families_are_written_with_n(self):
        self.assertEqual(call("solve", "Eq(sin(%s), %s)" % (X, n(0)), X),
                         answer(display="x = pi*n", periodic=True))
        self.assertEqual(call("solve", "Eq(exp(%s), %s)" % (X, n(1)), X, cplx=True),
                         answer(display="x = 2i*pi*n", periodic=True))
        # the parameter never takes the name of the equation's own variable
        self.assertEqual(call("solve", 'Eq(sin(Sym("n")), %s)' % n(0), 'Sym("n")'),
                         answer(display="n = pi*k", periodic=True))
        both_taken = call("solve", 'Eq(cos((Sym("n") + Sym("k"))), %s)' % n(1), 'Sym("n")')
        self.assertTrue(both_taken["periodic"])
        self.assertIn("2pi*m", both_taken["display"])

    def test_families_that_make_one_of_a_shorter_period_are_merged(self):
        cases = [
            ("Eq(sin(%s), cos(%s))" % (X, X), "x = pi*n + pi/4"),
            ("Eq(tan(%s), %s)" % (X, n(1)), "x = pi*n + pi/4"),
            ("Eq(cos(%s), %s)" % (X, n(0)), "x = pi*n + pi/2"),
            ("Eq((sin(%s) * cos(%s)), %s)" % (X, X, n(0)), "x = pi*n/2"),
            ("Eq(sin(%s), Rational('0.5'))" % X, "x = 2pi*n + pi/6, x = 2pi*n + 5pi/6"),
        ]
        for source, display in cases:
            with self.subTest(source=source):
                got = call("solve", source, X)
                self.assertEqual(got, answer(display=display, periodic=True))
                # Against SymPy: every member solves the equation, and the
                # families hold every solution of two periods.
                eq = _sympy_relation(source)
                members = [m for family in display.split(", ")
                           for m in _family_members(family.split(" = ")[1], range(-10, 11))]
                for m in members:
                    self.assertAlmostEqual(float((eq.lhs - eq.rhs).subs(_x, m)), 0, places=9)
                for root in sympy.solveset(eq, _x, sympy.Interval.Ropen(0, 4 * sympy.pi)):
                    self.assertTrue(any(abs(float(root - m)) < 1e-9 for m in members), root)

    def test_no_closed_form_falls_back_to_numeric_roots(self):
        self.assertEqual(call("solve", "Eq(cos(%s), %s)" % (X, X), X),
                         answer(expr="[0.739085133215]", display="x ≈ 0.739085133215", numeric=True))

    def test_numeric_roots_of_equations_whose_search_wanders_off(self):
        # From most starts the iterates of x^x = 2 leave for huge or complex
        # values; the search still answers at once with the one real root.
        with mpmath.workdps(30):
            cases = [
                ("Eq((%s ** %s), %s)" % (X, X, n(2)), [mpmath.findroot(lambda t: t ** t - 2, 1.5)]),
                ("Eq(factorial(%s), %s)" % (X, n(3)),
                 [mpmath.findroot(lambda t: mpmath.gamma(t + 1) - 3, s) for s in (-2.8, -2.3, 2.4)]),
            ]
        for source, roots in cases:
            with self.subTest(source=source):
                started = time.monotonic()
                got = call("solve", source, X)
                self.assertLess(time.monotonic() - started, 25, "far inside the 30 s limit")
                self.assertTrue(got["numeric"])
                found = [float(r) for r in got["expr"].strip("[]").split(", ")]
                self.assertEqual(len(found), len(roots))
                for value, root in zip(found, roots):
                    self.assertAlmostEqual(value, float(root), delta=1e-11 * max(1, abs(float(root))))

    def test_numeric_search_keeps_to_its_budget(self):
        saved = algebra_service._ROOT_SEARCH_S
        algebra_service._ROOT_SEARCH_S = 0  # spent before the first start
        try:
            self.assertEqual(call("solve", "Eq(cos(%s), %s)" % (X, X), X)["error"],
                             "Couldn't solve this exactly, and found no real solution numerically")
        finally:
            algebra_service._ROOT_SEARCH_S = saved

    def test_numeric_search_that_finds_nothing(self):
        self.assertEqual(call("solve", "Eq(Fn(\"f\")(%s), %s)" % (X, n(0)), X),
                         {"ok": False,
                          "error": "Couldn't solve this exactly, and found no real solution numerically"})

    def test_nothing_to_solve(self):
        self.assertEqual(call("solve"), {"ok": False, "error": "solve needs an equation, like solve(x^2 = 4, x)"})
        self.assertEqual(call("solve", "Eq(pi, Sym(\"a\"))", "Sym(\"a\")"), answer(expr="[pi]", display="a = pi"))
        self.assertEqual(call("solve", "Eq(Fn(\"f\")(%s), %s)" % (n(1), n(2))),
                         {"ok": False, "error": "There is nothing to solve for"})


class Inequalities(unittest.TestCase):
    def test_sets_are_described(self):
        cases = [
            (("Ge(%s, %s)" % (SQUARE, n(4)), X), "x ≤ -2 or x ≥ 2"),
            (("Lt(%s, %s)" % (SQUARE, n(4)), X), "-2 < x < 2"),
            (("Le(Abs(%s), %s)" % (X, n(1)),), "-1 ≤ x ≤ 1"),
            (("Gt(%s, %s)" % (X, n(3)),), "x > 3"),
            (("Le((%s * %s), %s)" % (n(2), X, n(1)),), "x ≤ 1/2"),
            (("Lt(Sym(\"θ\"), pi)",), "θ < pi"),
        ]
        for sources, display in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("solve", *sources), answer(display=display))

    def test_periodic_sets_say_so(self):
        cases = [
            ("Gt(sin(%s), %s)" % (X, n(0)), "2pi*n < x < 2pi*n + pi"),
            ("Gt(cos(%s), %s)" % (X, n(0)), "2pi*n - pi/2 < x < 2pi*n + pi/2"),
            ("Ge(cos(%s), %s)" % (X, n(0)), "2pi*n - pi/2 ≤ x ≤ 2pi*n + pi/2"),
            ("Gt(tan(%s), %s)" % (X, n(1)), "pi*n + pi/4 < x < pi*n + pi/2"),
            ("Lt((sin(%s) ** %s), Rational('0.25'))" % (X, n(2)), "pi*n - pi/6 < x < pi*n + pi/6"),
        ]
        for source, display in cases:
            with self.subTest(source=source):
                self.assertEqual(call("solve", source, X), answer(display=display, periodic=True))
                # Against SymPy: at sample points off the boundaries, a point
                # is in the described set exactly when the relation holds.
                relation = _sympy_relation(source)
                intervals = []
                for piece in display.split(" or "):
                    lo, op1, _, op2, hi = re.split(" (<|≤) ", piece)
                    intervals.extend((float(_calculator(lo).subs(_n, j)), op1, op2, float(_calculator(hi).subs(_n, j)))
                                     for j in range(-3, 4))
                test = sympy.lambdify(_x, relation.lhs - relation.rhs)
                for k in range(-400, 400):
                    at = k / 40 + 0.0123
                    inside = any(_holds(lo, op1, at) and _holds(at, op2, hi) for lo, op1, op2, hi in intervals)
                    holds = bool(type(relation)(test(at), 0))
                    self.assertEqual(inside, holds, at)

    def test_special_answers(self):
        self.assertEqual(call("solve", "Ge(%s, %s)" % (SQUARE, n(0)), X), answer(special="all", display=""))
        self.assertEqual(call("solve", "Lt(%s, (%s - %s))" % (SQUARE, X, n(1)), X),
                         answer(special="none", display=""))
        # real symbols let SymPy settle this one before any solving
        self.assertEqual(call("solve", "Lt(%s, (-%s))" % (SQUARE, n(1)), X),
                         answer(special="none", display="", expr="[]"))


class NotEqual(unittest.TestCase):
    def test_answers(self):
        cases = [
            (("Ne(%s, %s)" % (X, n(3)),), answer(display="x ≠ 3")),
            (("Ne(%s, %s)" % (SQUARE, n(4)), X), answer(display="x ≠ -2 and x ≠ 2")),
            # the equation never holds, so every number satisfies the relation
            (("Ne(%s, (-%s))" % (SQUARE, n(4)), X), answer(special="all", display="")),
            (("Ne(%s, %s)" % (X, X),), answer(special="none", display="", expr="[]")),
        ]
        for sources, expected in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("solve", *sources), expected)


class Systems(unittest.TestCase):
    def test_answers(self):
        self.assertEqual(call("solve", "Eq((%s + %s), %s)" % (X, Y, n(3)), "Eq((%s - %s), %s)" % (X, Y, n(1))),
                         answer(display="x = 2, y = 1"))
        self.assertEqual(call("solve", "Eq(%s, %s)" % (SQUARE, Y), "Eq(%s, %s)" % (Y, n(4)), X, Y),
                         answer(display="x = -2, y = 4 or x = 2, y = 4"))
        # one equation in two unknowns is solved as a system
        self.assertEqual(call("solve", "Eq((%s + %s), %s)" % (X, Y, n(3))), answer(display="x = 3 - y"))

    def test_non_real_solutions_only_in_complex_mode(self):
        sources = ("Eq((%s * %s), (-%s))" % (X, Y, n(1)), "Eq(%s, %s)" % (X, Y))
        self.assertEqual(call("solve", *sources), answer(special="none", display=""))
        self.assertEqual(call("solve", *sources, cplx=True),
                         answer(display="x = -i, y = -i or x = i, y = i"))

    def test_inequalities_are_not_supported_in_systems(self):
        self.assertEqual(call("solve", "Lt(%s, %s)" % (X, n(1)), "Gt(%s, %s)" % (X, n(0))),
                         {"ok": False, "error": "Systems of inequalities are not supported yet"})


if __name__ == "__main__":
    unittest.main()
