# diff, integrate, limit, taylor and apart: their answers and every refusal a
# person can run into by writing the call wrongly.
import unittest

import mpmath
import sympy

from tests.support import X, Y, call, n


def ok(expr, **extra):
    return dict({"ok": True, "expr": expr}, **extra)


def refused(error):
    return {"ok": False, "error": error}


class Diff(unittest.TestCase):
    def test_answers(self):
        cases = [
            (("(%s ** %s)" % (X, n(3)), X), ok("3x^2")),
            (("(%s ** %s)" % (X, n(3)),), ok("3x^2")),
            # a number in the variable's place is the order
            (("(%s ** %s)" % (X, n(3)), n(2)), ok("6x")),
            (("(%s ** %s)" % (X, n(3)), X, n(2)), ok("6x")),
            (("((%s ** %s) * %s)" % (X, n(2), Y), Y), ok("x^2")),
            (("exp((-%s))" % X, X), ok("-e^(-x)")),
            (("log(%s)" % X, X), ok("1/x")),
            (("(%s * sin(pi))" % X, X), ok("0")),
        ]
        for sources, answer in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("diff", *sources), answer)

    def test_real_roots_differentiate_without_a_dirac_delta(self):
        cases = [
            (("_cbrt(%s)" % X, X), "1/(3cbrt(x)^2)"),
            (("_root(%s, %s)" % (X, n(3)), X), "1/(3cbrt(x)^2)"),
            (("(_cbrt(%s) ** %s)" % (X, n(2)), X), "2/(3cbrt(x))"),
            (("_root(%s, %s)" % (X, n(5)), X), "1/(5root(x, 5)^4)"),
            (("_cbrt(%s)" % X, X, n(2)), "-2/(9cbrt(x)^5)"),
            # zero wherever it has a derivative at all
            (("sign(%s)" % X, X), "0"),
        ]
        for sources, expr in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("diff", *sources), ok(expr))
        # The answer taken at a point, as f'(8) asks, against mpmath's own
        # derivative of the real cube root (negative x included).
        real_cbrt = lambda t: mpmath.sign(t) * abs(t) ** (mpmath.mpf(1) / 3)
        for at in (8, -8, 27):
            with self.subTest(at=at):
                answer = call("simplify", "(%s / (%s * (_cbrt(%s) ** %s)))" % (n(1), n(3), n(at), n(2)))
                value = mpmath.mpf(sympy.Rational(answer["expr"]))
                self.assertAlmostEqual(float(value), float(mpmath.diff(real_cbrt, at)), places=12)

    def test_exact_number_results_carry_a_decimal(self):
        self.assertEqual(call("diff", "(%s * sqrt(%s))" % (X, n(2)), X),
                         ok("sqrt(2)", approx="1.41421356237310"))

    def test_refusals(self):
        cases = [
            ((), "diff needs an expression"),
            (("((%s ** %s) * %s)" % (X, n(2), Y),), "diff needs to know the variable: write diff(..., x)"),
            ((n(5),), "diff needs an expression with a variable, like diff(x^2, x)"),
            (("(%s ** %s)" % (X, n(3)), X, n(0)), "diff needs a whole number of at least 1 there"),
            (("(%s ** %s)" % (X, n(3)), X, "Rational('1.5')"), "diff needs a whole number of at least 1 there"),
            (("(%s ** %s)" % (X, n(3)), X, n(2), n(3)), "Write diff(f, x) or diff(f, x, n)"),
            (("_det(%s)" % n(5), X), "det needs a matrix"),
            (("_transpose(Sym(\"a\"))", X), "transpose needs a matrix"),
        ]
        for sources, error in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("diff", *sources), refused(error))


class Integrate(unittest.TestCase):
    def test_indefinite_is_marked_as_an_antiderivative(self):
        self.assertEqual(call("integrate", "(%s ** %s)" % (X, n(2)), X), ok("x^3/3", constant=True))
        self.assertEqual(call("integrate", "(%s / %s)" % (n(1), X), X), ok("ln(x)", constant=True))
        self.assertEqual(call("integrate", "Abs(%s)" % X, X),
                         ok("{x <= 0: -x^2/2, x^2/2}", constant=True))

    def test_definite_exact_and_numeric(self):
        self.assertEqual(call("integrate", "(%s ** %s)" % (X, n(2)), X, n(0), n(1)), ok("1/3"))
        self.assertEqual(call("integrate", "exp((-(%s ** %s)))" % (X, n(2)), X, n(0), n(1)),
                         ok("sqrt(pi)*erf(1)/2", approx="0.746824132812427"))
        # no closed form: a 15-digit value found numerically, without approx
        answer = call("integrate", "sin(sin(%s))" % X, X, n(0), n(1))
        self.assertEqual(set(answer), {"ok", "expr", "numeric"})
        self.assertTrue(answer["numeric"])
        self.assertEqual(answer["expr"][:14], "0.430606103120")

    def test_definite_exact_forms_the_calculator_cannot_show_give_their_value(self):
        # The exact value is a hypergeometric function; mpmath's quadrature is
        # the reference.
        cases = [
            ("sqrt((%s + (%s ** %s)))" % (n(1), X, n(3)), lambda t: mpmath.sqrt(1 + t ** 3)),
            ("(%s / sqrt((%s + (%s ** %s))))" % (n(1), n(1), X, n(4)), lambda t: 1 / mpmath.sqrt(1 + t ** 4)),
        ]
        for source, fn in cases:
            with self.subTest(source=source):
                answer = call("integrate", source, X, n(0), n(1))
                self.assertEqual(set(answer), {"ok", "expr", "numeric"})
                self.assertAlmostEqual(float(answer["expr"]), float(mpmath.quad(fn, [0, 1])), places=13)
        # with a bound that is a name there is no value to give
        self.assertEqual(call("integrate", cases[0][0], X, n(0), Y)["ok"], False)

    def test_refusals(self):
        self.assertEqual(call("integrate", X, X, n(1)),
                         refused("Write integrate(f, x) or integrate(f, x, a, b)"))
        self.assertEqual(call("integrate", "sin(sin(%s))" % X, X),
                         refused("No closed form found for this integral"))
        self.assertEqual(call("integrate", "Fn(\"f\")(%s)" % X, X, n(0), n(1)),
                         refused("Couldn't calculate this integral"))


class Limit(unittest.TestCase):
    def test_answers(self):
        cases = [
            (("(sin(%s) / %s)" % (X, X), X, n(0)), ok("1")),
            (("(sin(%s) / %s)" % (X, X), n(0)), ok("1")),
            (("(%s / %s)" % (n(1), X), X, "oo"), ok("0")),
            (("(%s / %s)" % (n(1), X), X, "(-oo)"), ok("0")),
            (("exp(%s)" % X, X, "oo"), ok("inf")),
            (("((%s + %s) ** (%s / %s))" % (n(1), X, n(1), X), X, n(0)), ok("e", approx="2.71828182845905")),
        ]
        for sources, answer in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("limit", *sources), answer)

    def test_refusals(self):
        cases = [
            (("(%s / %s)" % (n(1), X), X, n(0)),
             "The limit does not exist: from the left it is -inf, from the right inf"),
            (("(Abs(%s) / %s)" % (X, X), X, n(0)),
             "The limit does not exist: from the left it is -1, from the right 1"),
            (("sin((%s / %s))" % (n(1), X), X, n(0)),
             "The limit does not exist (the values keep oscillating)"),
            (("sin(%s)" % X, X, "oo"), "The limit does not exist (the values keep oscillating)"),
            ((X,), "Write limit(f, x, a)"),
            ((X, X, n(1), n(2)), "Write limit(f, x, a)"),
            ((X, n(2), n(3)), "limit: the variable must be a name like x"),
            (("(%s * %s)" % (X, Y), n(0)), "limit needs to know the variable: write limit(..., x)"),
        ]
        for sources, error in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("limit", *sources), refused(error))


class Taylor(unittest.TestCase):
    def test_degree_and_centre(self):
        cases = [
            (("exp(%s)" % X, X), "x^5/120 + x^4/24 + x^3/6 + x^2/2 + x + 1"),
            (("exp(%s)" % X, X, n(0), n(2)), "x^2/2 + x + 1"),
            (("exp(%s)" % X, X, n(0), n(0)), "1"),
            (("cos(%s)" % X,), "x^4/24 - x^2/2 + 1"),
            (("log(%s)" % X, X, n(1), n(2)), "x - (x - 1)^2/2 - 1"),
            (("(%s ** %s)" % (X, n(8)), X), "0"),
        ]
        for sources, expr in cases:
            with self.subTest(sources=sources):
                self.assertEqual(call("taylor", *sources), ok(expr))

    def test_degree_must_be_whole(self):
        self.assertEqual(call("taylor", "exp(%s)" % X, X, n(0), n(-1)),
                         refused("taylor needs a whole number of at least 0 there"))


class Apart(unittest.TestCase):
    def test_partial_fractions(self):
        self.assertEqual(call("apart", "(%s / ((%s ** %s) - %s))" % (n(1), X, n(2), n(1)), X),
                         ok("-1/(2(x + 1)) + 1/(2(x - 1))"))
        self.assertEqual(call("apart", "(%s / (%s * (%s + %s)))" % (n(1), X, X, n(1))),
                         ok("-1/(x + 1) + 1/x"))

    def test_needs_an_expression(self):
        self.assertEqual(call("apart"), refused("apart needs an expression"))


if __name__ == "__main__":
    unittest.main()
