# Results must come back in calculator syntax: ^, ln, abs, e, i, inf and
# implicit products, in a form the calculator's grammar reads the same way.
import unittest

import sympy

from tests.support import call
import algebra_service
from algebra_service import CasError, T

x = sympy.Symbol("x", real=True)
y = sympy.Symbol("y", real=True)


class PrintsCalculatorSyntax(unittest.TestCase):
    def test_spellings_and_operators(self):
        cases = [
            (x**2 + 3*x, "x^2 + 3x"),
            (sympy.E, "e"),
            (2*sympy.I, "2i"),
            (1 + 2*sympy.I, "1 + 2i"),
            (sympy.oo, "inf"),
            (-sympy.oo, "-inf"),
            (sympy.log(x), "ln(x)"),
            (sympy.Abs(x), "abs(x)"),
            (sympy.ceiling(x), "ceil(x)"),
            (sympy.binomial(x, y), "nCr(x, y)"),
            (sympy.ff(x, y), "nPr(x, y)"),
            (sympy.conjugate(sympy.Symbol("z")), "conj(z)"),
            (sympy.Min(x, y), "min(x, y)"),
            (sympy.Max(x, y), "max(x, y)"),
            (sympy.Mod(x, 3), "mod(x, 3)"),
            (sympy.acos(x) * sympy.atan(x) + sympy.asin(x), "arccos(x)*arctan(x) + arcsin(x)"),
            (sympy.acosh(x), "acosh(x)"),
            (sympy.atan2(x, y), "atan2(x, y)"),
            (sympy.sqrt(2) * x, "sqrt(2)*x"),
            (x**sympy.Rational(1, 3), "x^(1/3)"),
            (x**-2, "x^(-2)"),
            (2**x, "2^x"),
        ]
        for expr, text in cases:
            with self.subTest(text=text):
                self.assertEqual(T(expr), text)

    def test_exponential_is_e_to_a_power(self):
        cases = [
            (sympy.exp(x), "e^x"),
            (sympy.exp(2), "e^2"),
            (sympy.exp(-x), "e^(-x)"),
            (sympy.exp(x + 1), "e^(x + 1)"),
            (sympy.exp(-1), "e^(-1)"),
            (3 * sympy.exp(x), "3e^x"),
            (sympy.exp(x) / x, "e^x/x"),
            # as the base of another power it needs brackets: e^x^y means e^(x^y)
            (sympy.Pow(sympy.exp(x), y, evaluate=False), "(e^x)^y"),
        ]
        for expr, text in cases:
            with self.subTest(text=text):
                self.assertEqual(T(expr), text)

    def test_implicit_products_only_where_they_read_the_same(self):
        e2 = sympy.Symbol("e2")
        cases = [
            (2 * x, "2x"),
            (12 * x * y, "12x*y"),
            (sympy.Mul(3, x + 1, evaluate=False), "3(x + 1)"),
            ((x + 1) * (x - 1), "(x - 1)(x + 1)"),
            (x**2 * y, "x^2*y"),
            (sympy.Float(1.5) * x, "1.5*x"),
            (sympy.Symbol("x_2") * y, "x_2*y"),
            (3 * sympy.Symbol("θ"), "3θ"),
            (2 * sympy.pi, "2pi"),
            # 2e2 would read back as 200
            (2 * e2, "2*e2"),
            (2 * sympy.Symbol("E5"), "2*E5"),
        ]
        for expr, text in cases:
            with self.subTest(text=text):
                self.assertEqual(T(expr), text)

    def test_matrices_print_as_lists(self):
        self.assertEqual(T(sympy.Matrix([1, 2, 3])), "[1, 2, 3]")
        self.assertEqual(T(sympy.Matrix([[1, 2], [3, 4]])), "[[1, 2], [3, 4]]")
        self.assertEqual(T(sympy.Matrix([[1, 2]])), "[[1, 2]]")
        self.assertEqual(T(sympy.ImmutableMatrix([[x, 2 * x]])), "[[x, 2x]]")

    def test_cases_print_in_brace_syntax_when_readable(self):
        cases = [
            (sympy.Piecewise((-x, x < 0), (x, True)), "{x < 0: -x, x}"),
            (sympy.Piecewise((x, (x > 0) & (x < 1)), (0, True)), "{x > 0 and x < 1: x, 0}"),
            (sympy.Piecewise((1, sympy.Eq(x, 0)), (2, True)), "{x = 0: 1, 2}"),
            (sympy.Piecewise((x, x >= 2)), "{x >= 2: x}"),
        ]
        for expr, text in cases:
            with self.subTest(text=text):
                self.assertEqual(T(expr), text)
        # mixed and/or would regroup in the calculator, so SymPy's form stays
        mixed = sympy.Piecewise((1, sympy.Or(x < 0, sympy.And(x > 1, y > 1))), (0, True))
        self.assertTrue(T(mixed).startswith("Piecewise("))

    def test_undefined_results_are_refused(self):
        with self.assertRaisesRegex(CasError, r"^The result is undefined \(it is infinite in every direction\)$"):
            T(sympy.zoo)
        with self.assertRaisesRegex(CasError, r"^The result is undefined$"):
            T(x + sympy.nan)
        self.assertEqual(call("simplify", "(Integer(1) / Integer(0))"),
                         {"ok": False, "error": "The result is undefined (it is infinite in every direction)"})


class Approximations(unittest.TestCase):
    def test_only_non_rational_numbers_get_a_decimal(self):
        cases = [
            (sympy.sqrt(2), "1.41421356237310"),
            (sympy.pi / 2, "1.57079632679490"),
            (sympy.sqrt(sympy.pi) * sympy.erf(1) / 2, "0.746824132812427"),
            (sympy.Rational(1, 3), None),
            (sympy.Integer(7), None),
            (x * sympy.sqrt(2), None),
            (sympy.Matrix([sympy.sqrt(2)]), None),
        ]
        for expr, approx in cases:
            with self.subTest(expr=str(expr)):
                self.assertEqual(algebra_service._approx(expr), approx)


if __name__ == "__main__":
    unittest.main()
