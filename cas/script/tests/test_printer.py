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
            (2 * sympy.Symbol("e5") * x, "2*e5*x"),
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

    def test_or_conditions_become_one_case_per_alternative(self):
        # The calculator reads "a or b and c" as "(a or b) and c", so an "or"
        # never reaches it: each alternative gets its own case.
        cases = [
            (sympy.Piecewise((1, sympy.Or(x < 0, sympy.And(x > 1, y > 1))), (0, True)),
             "{x < 0: 1, x > 1 and y > 1: 1, 0}"),
            (sympy.Piecewise((1, sympy.And(sympy.Or(x < 0, x > 5), y > 1)), (0, True)),
             "{y > 1 and x > 5: 1, y > 1 and x < 0: 1, 0}"),
            (sympy.Piecewise((x, sympy.Ne(x, 3)), (0, True)), "{x != 3: x, 0}"),
            (sympy.Heaviside(x), "{x < 0: 0, x = 0: 1/2, 1}"),
        ]
        for expr, text in cases:
            with self.subTest(text=text):
                self.assertEqual(T(expr), text)
        with self.assertRaisesRegex(CasError, "^The result depends on a condition the calculator can't show$"):
            T(sympy.Piecewise((1, sympy.Xor(x < 0, y < 0)), (0, True)))

    def test_undefined_results_are_refused(self):
        with self.assertRaisesRegex(CasError, r"^The result is undefined \(it is infinite in every direction\)$"):
            T(sympy.zoo)
        with self.assertRaisesRegex(CasError, r"^The result is undefined$"):
            T(x + sympy.nan)
        self.assertEqual(call("simplify", "(Integer(1) / Integer(0))"),
                         {"ok": False, "error": "The result is undefined (it is infinite in every direction)"})


class ResultsTheCalculatorCannotReadBack(unittest.TestCase):
    def test_relations_and_truth_values_are_shown_not_computed_with(self):
        # The grammar reads no relation as a value, so these come without expr.
        cases = [
            ('Ne(Sym("x"), Integer(3))', "x != 3"),
            ('Lt(Sym("x"), Integer(3))', "x < 3"),
            ('Eq(Sym("x"), Sym("x"))', "true"),
            ('And(Gt(Sym("x"), Integer(0)), Le(Sym("x"), Integer(3)))', "x <= 3 and x > 0"),
        ]
        for source, display in cases:
            with self.subTest(source=source):
                self.assertEqual(call("simplify", source), {"ok": True, "display": display})

    def test_derivatives_of_unknown_functions_are_written_with_primes(self):
        f = 'Fn("f")'
        cases = [
            (("diff", '%s(Sym("x"))' % f, 'Sym("x")'), "f'(x)"),
            (("diff", '%s((Integer(2) * Sym("x")))' % f, 'Sym("x")'), "2f'(2x)"),
            (("diff", '(%s(Sym("x")) ** Integer(2))' % f, 'Sym("x")', "Integer(2)"), "2(f(x)*f''(x) + f'(x)^2)"),
            (("taylor", '%s(Sym("x"))' % f, 'Sym("x")', "Integer(0)", "Integer(2)"), "x^2*f''(0)/2 + x*f'(0) + f(0)"),
        ]
        for request, expr in cases:
            with self.subTest(request=request):
                self.assertEqual(call(*request), {"ok": True, "expr": expr})

    def test_parts_without_syntax_are_refused_with_a_clear_message(self):
        cases = [
            (("diff", 'floor(Sym("x"))', 'Sym("x")'), "a derivative left unevaluated"),
            (("diff", 'Fn("f")(Sym("x"), Sym("y"))', 'Sym("x")'), "a derivative left unevaluated"),
        ]
        for request, what in cases:
            with self.subTest(request=request):
                self.assertEqual(call(*request), {
                    "ok": False, "error": "The result uses %s, which the calculator can't show" % what})
        with self.assertRaisesRegex(CasError, "^The result uses the function hyper, "):
            T(sympy.hyper((1,), (2,), x))
        # (a derivative drops its Dirac deltas before printing: diff(sign(x), x) is 0)
        with self.assertRaisesRegex(CasError, "^The result uses the Dirac delta, "):
            T(sympy.DiracDelta(x))

    def test_numbers_without_syntax_are_given_as_decimals(self):
        quintic = 'Eq(((Sym("x") ** Integer(5)) - Sym("x") + Integer(1)), Integer(0))'
        self.assertEqual(call("solve", quintic, 'Sym("x")'), {
            "ok": True, "expr": "[-1.16730397826]", "display": "x ≈ -1.16730397826", "numeric": True})
        roots = call("solve", quintic, 'Sym("x")', cplx=True)
        self.assertTrue(roots["numeric"])
        self.assertEqual(roots["expr"].count(",") + 1, 5)
        self.assertNotIn("CRootOf", roots["expr"] + roots["display"])
        # an integral left unevaluated, but with a value
        unevaluated = sympy.Integral(sympy.sin(sympy.sin(x)), (x, 0, 1))
        self.assertEqual(algebra_service._answer(unevaluated), {"expr": "0.430606103120691", "numeric": True})
        with self.assertRaisesRegex(CasError, "^The result uses an integral left unevaluated, "):
            T(sympy.Integral(sympy.sin(sympy.sin(x)), (x, 0, y)))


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
