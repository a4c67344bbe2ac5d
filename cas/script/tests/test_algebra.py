# factor, expand, simplify and eigenvals, and how run() turns each kind of
# failure into an answer record instead of an exception.
import json
import unittest
from unittest import mock

from tests.support import X, Y, call, n
import algebra_service


def ok(expr, **extra):
    return dict({"ok": True, "expr": expr}, **extra)


def refused(error):
    return {"ok": False, "error": error}


def matrix(rows):
    return "Matrix([%s])" % ", ".join("[%s]" % ", ".join(n(v) for v in row) for row in rows)


class Factor(unittest.TestCase):
    def test_whole_numbers_factor_into_primes(self):
        cases = [(360, "2^3*3^2*5"), (-12, "-2^2*3"), (7, "7"), (1, "1"), (0, "0"), (-1, "-1"),
                 (1024, "2^10"), (2**61 - 1, "2305843009213693951")]
        for value, expr in cases:
            with self.subTest(value=value):
                self.assertEqual(call("factor", n(value)), ok(expr))

    def test_polynomials_factor_over_the_reals_or_gaussian_integers(self):
        square_plus_one = "((%s ** %s) + %s)" % (X, n(2), n(1))
        self.assertEqual(call("factor", "((%s ** %s) - %s)" % (X, n(2), n(1))), ok("(x - 1)(x + 1)"))
        self.assertEqual(call("factor", square_plus_one), ok("x^2 + 1"))
        self.assertEqual(call("factor", square_plus_one, cplx=True), ok("(x - i)(x + i)"))

    def test_complex_mode_falls_back_to_plain_factoring(self):
        real_factor = algebra_service.sympy.factor

        def gaussian_fails(expr, **options):
            if options.get("gaussian"):
                raise algebra_service.sympy.PolynomialError("not over the Gaussian integers")
            return real_factor(expr, **options)
        with mock.patch.object(algebra_service.sympy, "factor", gaussian_fails):
            self.assertEqual(call("factor", "((%s * %s) + (%s * %s))" % (X, Y, X, "sqrt(%s)" % n(2)), cplx=True),
                             ok("x*(y + sqrt(2))"))

    def test_takes_exactly_one_expression(self):
        for op in ("factor", "expand", "simplify"):
            with self.subTest(op=op):
                self.assertEqual(call(op), refused("%s takes one expression" % op))
                self.assertEqual(call(op, X, X), refused("%s takes one expression" % op))


class ExpandAndSimplify(unittest.TestCase):
    def test_answers(self):
        self.assertEqual(call("expand", "((%s + %s) ** %s)" % (X, n(1), n(2))), ok("x^2 + 2x + 1"))
        self.assertEqual(call("expand", "(Rational('0.1') * (%s + %s))" % (X, n(1))), ok("x/10 + 1/10"))
        self.assertEqual(call("simplify", "((sin(%s) ** %s) + (cos(%s) ** %s))" % (X, n(2), X, n(2))), ok("1"))
        self.assertEqual(call("simplify", "(sqrt(%s) * sqrt(%s))" % (n(2), n(8))), ok("4"))
        self.assertEqual(call("simplify", "_cbrt(%s)" % n(-8)), ok("-2"))
        self.assertEqual(call("simplify", "(pi / %s)" % n(4)), ok("pi/4", approx="0.785398163397448"))

    def test_matrix_results_print_as_lists(self):
        self.assertEqual(call("simplify", "_inv(%s)" % matrix([[1, 2], [3, 4]])),
                         ok("[[-2, 1], [3/2, -1/2]]"))
        self.assertEqual(call("simplify", "_cross(%s, %s)" % (matrix([[1], [0], [0]]), matrix([[0], [1], [0]]))),
                         ok("[0, 0, 1]"))
        self.assertEqual(call("expand", "_det(Matrix([[%s, %s], [%s, %s]]))" % (X, n(1), n(2), X)), ok("x^2 - 2"))


class Eigenvals(unittest.TestCase):
    def test_values_listed_with_multiplicity_and_sorted(self):
        self.assertEqual(call("eigenvals", matrix([[2, 0], [0, 2]])), ok("[2, 2]"))
        self.assertEqual(call("eigenvals", matrix([[3, 0], [0, -1]])), ok("[-1, 3]"))
        self.assertEqual(call("eigenvals", matrix([[1, 2], [3, 4]])),
                         ok("[5/2 - sqrt(33)/2, 5/2 + sqrt(33)/2]"))
        self.assertEqual(call("eigenvals", matrix([[0, -1], [1, 0]]), cplx=True), ok("[-i, i]"))

    def test_refusals(self):
        complex_values = "Some eigenvalues are complex: turn on complex mode to see them"
        self.assertEqual(call("eigenvals", matrix([[0, -1], [1, 0]])), refused(complex_values))
        for sources in ((X,), (matrix([[1, 2]]),), (), (matrix([[1]]), matrix([[1]]))):
            with self.subTest(sources=sources):
                self.assertEqual(call("eigenvals", *sources), refused("eigenvals needs a square matrix"))


class RunNeverRaises(unittest.TestCase):
    def test_unknown_operation_is_a_key_lookup_failure(self):
        self.assertEqual(call("integrale", X), refused("Symbolic engine error: KeyError: 'integrale'"))

    def test_not_implemented_has_its_own_message(self):
        def not_yet(args, cplx):
            raise NotImplementedError("solveset can't")
        with mock.patch.dict(algebra_service._OPS, {"solve": not_yet}):
            self.assertEqual(call("solve", X), refused("The symbolic engine can't do this one yet"))

    def test_other_failures_name_their_type(self):
        def broken(args, cplx):
            raise ZeroDivisionError("division by zero")
        with mock.patch.dict(algebra_service._OPS, {"expand": broken}):
            self.assertEqual(call("expand", X), refused("Symbolic engine error: ZeroDivisionError: division by zero"))

    def test_answer_is_json_text(self):
        text = algebra_service.run("expand", json.dumps([X]), False)
        self.assertIsInstance(text, str)
        self.assertEqual(json.loads(text), ok("x"))


if __name__ == "__main__":
    unittest.main()
