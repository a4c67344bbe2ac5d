# The restricted reader: the interface's source texts become the right SymPy
# objects, and anything outside that small language is refused, never run.
import unittest

import sympy

from tests.support import X, call
import algebra_service
import source_reader

REFUSED = "The symbolic engine can't read this input: "


def read(text, cplx=False):
    return (algebra_service._COMPLEX if cplx else algebra_service._REAL).read(text)


class ReadsTheInterfaceLanguage(unittest.TestCase):
    def test_translated_sources_build_the_expected_objects(self):
        x = sympy.Symbol("x", real=True)
        y = sympy.Symbol("y", real=True)
        cases = [
            ('((Sym("x") ** Integer(2)) + (Integer(3) * Sym("x")))', x**2 + 3*x),
            ('Eq((Sym("x") ** Integer(2)), Integer(4))', sympy.Eq(x**2, 4)),
            ('Piecewise(((-Sym("x")), Lt(Sym("x"), Integer(0))), (Sym("x"), True))',
             sympy.Piecewise((-x, x < 0), (x, True))),
            ('sin(((Sym("x"))*pi/180))', sympy.sin(x*sympy.pi/180)),
            ('((asin(Sym("x")))*180/pi)', sympy.asin(x)*180/sympy.pi),
            ('_transpose(Matrix([[Integer(1), Integer(2)], [Integer(3), Integer(4)]]))',
             sympy.Matrix([[1, 3], [2, 4]])),
            ('Matrix([Integer(1), Integer(2)])', sympy.Matrix([1, 2])),
            ("(Rational('0.1') * Sym(\"x\"))", x / 10),
            ("Rational('1e-7')", sympy.Rational(1, 10**7)),
            ("Rational('-2.5e+3')", sympy.Integer(-2500)),
            ('Integer(-9007199254740991)', sympy.Integer(-9007199254740991)),
            ('log(Sym("x"), 10)', sympy.log(x, 10)),
            ('(Sym("x") - Sym("y") - Integer(1))', x - y - 1),
            ('(Integer(2) ** Integer(3) ** Integer(2))', sympy.Integer(512)),
            ('(-Sym("x") ** Integer(2))', -x**2),
            ('(Integer(2) ** -Integer(1))', sympy.Rational(1, 2)),
            ('(Integer(2) ** Integer(100000))', sympy.Integer(2) ** 100000),
            ('(Integer(1) ** (Integer(10) ** Integer(100)))', sympy.Integer(1)),
            ('(2*pi)', 2*sympy.pi),
            ('And(Gt(Sym("x"), Integer(0)), Le(Sym("x"), Integer(1)))', sympy.And(x > 0, x <= 1)),
            ('oo', sympy.oo),
            ('(E + I)', sympy.E + sympy.I),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(read(text), expected)

    def test_names_become_symbols_and_undefined_functions(self):
        theta = read('Sym("θ")')
        self.assertEqual(theta.name, "θ")
        self.assertEqual(read('Sym("x²")').name, "x²")
        applied = read('Fn("f")(Sym("x"), Integer(2))')
        self.assertEqual(str(applied.func), "f")
        self.assertEqual(applied.args, (sympy.Symbol("x", real=True), sympy.Integer(2)))

    def test_real_mode_makes_real_symbols_and_real_roots(self):
        self.assertTrue(read('Sym("x")').is_real)
        self.assertIsNone(read('Sym("x")', cplx=True).is_real)
        self.assertEqual(read('_cbrt(Integer(-8))'), -2)
        self.assertEqual(read('_root(Integer(-32), Integer(5))'), -2)
        self.assertNotEqual(read('_cbrt(Integer(-8))', cplx=True), -2)
        self.assertEqual(read('_cbrt(Integer(-8))', cplx=True), 2 * (-1) ** sympy.Rational(1, 3))

    def test_helpers_behave_as_the_calculator_expects(self):
        self.assertEqual(read("_round(Rational('2.5'))"), 3)
        self.assertEqual(read("_round(Rational('-2.5'))"), -2)
        self.assertEqual(read('gcd(Integer(12), Integer(18), Integer(8))'), 2)
        self.assertEqual(read('lcm(Integer(4), Integer(6))'), 12)
        self.assertEqual(read('_rank(Matrix([[Integer(1), Integer(2)], [Integer(2), Integer(4)]]))'), 1)
        self.assertEqual(read('_rref(Matrix([[Integer(1), Integer(2)], [Integer(3), Integer(4)]]))'),
                         sympy.eye(2))


class RefusesEverythingElse(unittest.TestCase):
    def test_code_and_unknown_names_are_refused_with_a_clear_message(self):
        cases = [
            ("__import__('os')", '"__import__" is not allowed'),
            ('__import__("os").system("true")', 'unexpected character "."'),
            ("x.__class__", 'unexpected character "."'),
            ('Sym("x").__class__', 'unexpected character "."'),
            ("lambda: 1", 'unexpected character ":"'),
            ("lambda", '"lambda" is not allowed'),
            ('eval("1")', 'unknown name "eval"'),
            ('exec("1")', 'unknown name "exec"'),
            ('open("/etc/passwd")', 'unknown name "open"'),
            ('getattr(Sym("x"), "name")', 'unknown name "getattr"'),
            ('sympify("1")', 'unknown name "sympify"'),
            ('parse_expr("1")', 'unknown name "parse_expr"'),
            ('preview(Sym("x"))', 'unknown name "preview"'),
            ("x", 'unknown name "x"'),
            ('f"{1}"', 'unknown name "f"'),
            ('sin("x")', "text is only allowed inside Sym, Fn or Rational"),
            ("'abc'", "text is only allowed inside Sym, Fn or Rational"),
            ('Sym("__class__")', '"__class__" is not a valid name'),
            ('Sym("x; import os")', '"x; import os" is not a valid name'),
            ('Sym(Sym("x"))', "Sym takes one text argument"),
            ("Rational('1/0')", '"1/0" is not a decimal number'),
            ("Rational('1e999999999')", "a number is too large"),
            ("(Integer(10) ** (Integer(10) ** Integer(10)))", "a number is too large"),
            ("(Rational('0.5') ** (-Integer(10) ** Integer(9)))", "a number is too large"),
            ('Rational("\\x41")', "unfinished or unsupported text literal"),
            ('Fn("f")', "the function f needs its arguments"),
            ('Sym("x")(Integer(1))', "only functions can be called"),
            ("sin", "sin needs its arguments"),
            ("[Integer(1)]", "a list is only allowed inside Matrix"),
            ('Matrix("abc")', "Matrix takes one list"),
            ("(Integer(1), Integer(2))", "a bracketed pair is only allowed inside Piecewise"),
            ("(Integer(1), Integer(2), Integer(3))", "a bracketed group holds one value or a pair"),
            ("Piecewise(Integer(1))", "Piecewise takes (value, condition) pairs"),
            ("Integer(1) if True else Integer(2)", 'unexpected "if"'),
            ("Integer(1); Integer(2)", 'unexpected character ";"'),
            ("sin(x=Integer(1))", 'unexpected character "="'),
            ("Integer(1.5)", 'unexpected character "."'),
            ("Integer(2) **", "the expression ends too early"),
            ("(" * 1000 + "Integer(1)" + ")" * 1000, "the expression is nested too deeply"),
            ("-" * 1000 + "Integer(1)", "the expression is nested too deeply"),
            ("", "the expression ends too early"),
        ]
        for text, detail in cases:
            with self.subTest(text=text):
                answer = call("simplify", text)
                self.assertEqual(answer, {"ok": False, "error": REFUSED + detail})

    def test_a_refused_argument_stops_the_request_even_after_good_ones(self):
        answer = call("diff", X, "__builtins__")
        self.assertFalse(answer["ok"])
        self.assertTrue(answer["error"].startswith(REFUSED))

    def test_sources_that_are_not_texts_are_an_engine_error(self):
        out = algebra_service.run("diff", "[1]", False)
        self.assertIn("Symbolic engine error: TypeError", out)
        out = algebra_service.run("diff", "not json", False)
        self.assertIn("Symbolic engine error: JSONDecodeError", out)

    def test_reader_accepts_only_text(self):
        with self.assertRaises(source_reader.SourceError):
            algebra_service._REAL.read(b"Integer(1)")


if __name__ == "__main__":
    unittest.main()
