# The algebra service: exact answers from SymPy for the calculator's symbolic
# operations, returned as answer records whose texts are written back in the
# calculator's own syntax so the expression grammar can read them again.
"""Algebra service script. Entry point: ``run(op, sources_json, complex)``."""

import json
import math
import re
import sys
import time

import mpmath
import sympy
from sympy import (AccumBounds, Basic, Eq, Expr, FiniteSet, I, ImageSet,
                   Integer, Integral, Interval, MatrixBase, Piecewise, S, Symbol, Union,
                   Complement, exp, nan, oo, zoo)
from sympy.core.function import AppliedUndef, Application, Derivative, Subs
from sympy.core.relational import Relational
from sympy.functions.elementary.piecewise import ExprCondPair
from sympy.logic.boolalg import And, Boolean, BooleanAtom, Or
from sympy.printing.precedence import PRECEDENCE, precedence
from sympy.printing.str import StrPrinter

import source_reader
import step_rules

# The reader and SymPy both recurse once per nesting level of an expression.
if sys.getrecursionlimit() < 5000:
    sys.setrecursionlimit(5000)


class CasError(Exception):
    """A refusal whose message is shown to the person as it is."""


# ---------------------------------------------------------------------------
# Printing back into calculator syntax
# ---------------------------------------------------------------------------

_RENAME = {
    "log": "ln",
    "Abs": "abs",
    "ceiling": "ceil",
    "binomial": "nCr",
    "ff": "nPr",
    "conjugate": "conj",
    "Min": "min",
    "Max": "max",
    "Mod": "mod",
    "asin": "arcsin",
    "acos": "arccos",
    "atan": "arctan",
}
_RENAME_RE = re.compile(r"\b(%s)\(" % "|".join(_RENAME))
# A bare number times a name or bracket reads the same without the star, except
# before e/E and a digit or sign, where the calculator would read an exponent
# (2e5 is 200000, 2e-5 is 0.00002).
_IMPLICIT_RE = re.compile(r"(?<![\w.^])(\d+)\*(?=[^\W\d_]|\()(?![eE][\d+-])")
_RELATION_TEXT = {"==": "=", "!=": "!=", "<": "<", ">": ">", "<=": "<=", ">=": ">="}
# A condition is written as alternatives (one case each); beyond this many the
# answer is refused rather than printed as a wall of cases.
_MAX_CASES = 16


def _alternatives(cond):
    """cond as a list of and-chains of comparisons whose "or" it is, or None.

    The calculator joins conditions with and/or from the left at equal
    binding and has no brackets for them, so only flat and-chains read back
    the same; an "or" becomes one case per alternative instead.
    """
    if isinstance(cond, Relational) and cond.rel_op in _RELATION_TEXT:
        return [[cond]]
    if isinstance(cond, Or):
        out = []
        for a in cond.args:
            sub = _alternatives(a)
            if sub is None:
                return None
            out.extend(sub)
        return out if len(out) <= _MAX_CASES else None
    if isinstance(cond, And):
        out = [[]]
        for a in cond.args:
            sub = _alternatives(a)
            if sub is None:
                return None
            out = [chain + more for chain in out for more in sub]
            if len(out) > _MAX_CASES:
                return None
        return out
    return None


def _prime_form(e):
    """(name, order, argument) when e is the n-th derivative of an unknown
    function of one variable, taken at that variable or (through Subs) at a
    point; the calculator writes it f'(x), f''(a). Else None."""
    point = None
    inner = e
    if isinstance(e, Subs):
        if len(e.variables) != 1:
            return None
        inner, point = e.expr, e.point[0]
    if not isinstance(inner, Derivative):
        return None
    f = inner.expr
    if not isinstance(f, AppliedUndef) or len(f.args) != 1 or not isinstance(f.args[0], Symbol):
        return None
    var = f.args[0]
    order = 0
    for v, count in inner.variable_count:
        if v != var or not isinstance(count, (int, Integer)):
            return None
        order += int(count)
    if point is not None:
        if e.variables[0] != var:
            return None
        return f.func.__name__, order, point
    return f.func.__name__, order, var


class _CalculatorPrinter(StrPrinter):
    """SymPy's string printer with the calculator's spellings."""

    def _print_Exp1(self, expr):
        return "e"

    def _print_ImaginaryUnit(self, expr):
        return "i"

    def _print_Infinity(self, expr):
        return "inf"

    def _print_NegativeInfinity(self, expr):
        return "-inf"

    def _print_ComplexInfinity(self, expr):
        raise CasError("The result is undefined (it is infinite in every direction)")

    def _print_NaN(self, expr):
        raise CasError("The result is undefined")

    def _print_exp(self, expr):
        arg = expr.args[0]
        if arg.is_Symbol or (arg.is_Integer and arg >= 0):
            return "e**" + self._print(arg)
        return "e**(" + self._print(arg) + ")"

    def _print_FallingFactorial(self, expr):
        return "ff(%s)" % ", ".join(self._print(a) for a in expr.args)

    def _print_MatrixBase(self, expr):
        if expr.cols == 1:
            return "[" + ", ".join(self._print(v) for v in expr) + "]"
        return "[" + ", ".join(
            "[" + ", ".join(self._print(v) for v in expr.row(r)) + "]"
            for r in range(expr.rows)) + "]"

    _print_ImmutableDenseMatrix = _print_MatrixBase
    _print_MutableDenseMatrix = _print_MatrixBase
    _print_ImmutableSparseMatrix = _print_MatrixBase
    _print_MutableSparseMatrix = _print_MatrixBase

    def parenthesize(self, item, level, strict=False):
        # e^x is a power in calculator text, so it needs brackets as the base
        # of another power: (e^x)^y, never e^x^y.
        prec = PRECEDENCE["Pow"] if isinstance(item, exp) else precedence(item)
        if prec < level or (not strict and prec <= level):
            return "(%s)" % self._print(item)
        return self._print(item)

    # Relations and truth values: inside cases they are conditions; on their
    # own they are only ever shown (the grammar reads no top-level relation).
    def _print_Relational(self, expr):
        op = _RELATION_TEXT.get(expr.rel_op)
        if op is None:
            raise CasError("The result uses a comparison the calculator can't show")
        return "%s %s %s" % (self._print(expr.lhs), op, self._print(expr.rhs))

    def _print_BooleanTrue(self, expr):
        return "true"

    def _print_BooleanFalse(self, expr):
        return "false"

    def _joined(self, expr, word):
        return word.join(
            "(%s)" % self._print(a) if isinstance(a, (And, Or)) else self._print(a) for a in expr.args)

    def _print_And(self, expr):
        return self._joined(expr, " and ")

    def _print_Or(self, expr):
        return self._joined(expr, " or ")

    def _print_Not(self, expr):
        return "not (%s)" % self._print(expr.args[0])

    def _print_Piecewise(self, expr):
        pieces = []
        for value, cond in expr.args:
            text = self._print(value)
            if cond == S.true:
                pieces.append(text)
                break  # later pieces can never apply
            chains = _alternatives(cond)
            if chains is None:
                raise CasError("The result depends on a condition the calculator can't show")
            pieces.extend("%s: %s" % (" and ".join(self._print(r) for r in chain), text)
                          for chain in chains)
        return "{" + ", ".join(pieces) + "}"

    def _print_RealRoot(self, expr):
        u, n = expr.args
        if n == 3:
            return "cbrt(%s)" % self._print(u)
        return "root(%s, %s)" % (self._print(u), self._print(n))

    def _print_Derivative(self, expr):
        return self._print_primed(expr)

    def _print_Subs(self, expr):
        return self._print_primed(expr)

    def _print_primed(self, expr):
        form = _prime_form(expr)
        if form is None:  # _readable lets no other derivative through
            raise CasError("The result uses a derivative the calculator can't show")
        name, order, arg = form
        return "%s%s(%s)" % (name, "'" * order, self._print(arg))


_PRINTER = _CalculatorPrinter()

# Parts of a result that the calculator has no syntax for. A result holding
# one is answered by its decimal value when it is a number, else refused.
_NO_SYNTAX = (
    (sympy.DiracDelta, "the Dirac delta"),
    (sympy.CRootOf, "a root of a polynomial with no closed form"),
    (sympy.RootSum, "a sum over the roots of a polynomial"),
    (Integral, "an integral left unevaluated"),
    (Derivative, "a derivative left unevaluated"),
    (Subs, "a derivative left unevaluated"),
    (sympy.Sum, "a sum left unevaluated"),
    (sympy.Product, "a product left unevaluated"),
    (sympy.Limit, "a limit left unevaluated"),
    (AccumBounds, "a range of values"),
    (sympy.Order, "an order term"),
    (sympy.Lambda, "a function without a name"),
)


def _unreadable_kind(e):
    for cls, text in _NO_SYNTAX:
        if isinstance(e, cls):
            return text
    if isinstance(e, Application) and not all(isinstance(a, (Expr, Boolean, ExprCondPair)) for a in e.args):
        return "the function %s" % type(e).__name__  # hyper((1,), (2,), x) and the like
    if not isinstance(e, (Expr, Boolean, ExprCondPair)):
        return type(e).__name__
    return None


def _is_decimal(value):
    return (isinstance(value, Basic) and value.is_number and not value.has(oo, -oo, zoo, nan)
            and all(a.is_Number or a is I for a in value.atoms()))


class _Printing:
    numeric = False  # a part was replaced by its decimal value


def _readable(e, state):
    """e with every part the calculator can't read replaced by its decimal
    value (noted in state), or CasError when such a part is not a number."""
    if isinstance(e, MatrixBase):
        return e.applyfunc(lambda v: _readable(v, state))
    if not isinstance(e, Basic) or e.is_Atom:
        return e
    if isinstance(e, (Derivative, Subs)) and _prime_form(e) is not None:
        if isinstance(e, Subs):
            point = _readable(e.point[0], state)
            if point is not e.point[0]:
                return Subs(e.expr, e.variables, (point,))
        return e
    if isinstance(e, sympy.Heaviside):
        return _readable(e.rewrite(Piecewise), state)
    what = _unreadable_kind(e)
    if what is not None:
        value = None
        if e.is_number:
            try:
                value = e.evalf(15)
            except Exception:
                value = None
        if not _is_decimal(value):
            raise CasError("The result uses %s, which the calculator can't show" % what)
        state.numeric = True
        return value
    args = tuple(_readable(a, state) for a in e.args)
    if all(a is b for a, b in zip(args, e.args)):
        return e
    return e.func(*args)


def _print_text(e):
    text = _PRINTER.doprint(e)
    text = text.replace("**", "^")
    text = _RENAME_RE.sub(lambda m: _RENAME[m.group(1)] + "(", text)
    text = _IMPLICIT_RE.sub(r"\1", text)
    return text.replace(")*(", ")(")


def _text(e):
    """(calculator text, whether a part had to be given as a decimal)."""
    state = _Printing()
    text = _print_text(_readable(e, state))
    return text, state.numeric


def T(e):
    """Prints a SymPy result as calculator text."""
    return _text(e)[0]


def _approx(e):
    """A 15-digit decimal for a non-rational exact number, else None."""
    try:
        if not isinstance(e, Basic) or not e.is_number or e.is_Rational:
            return None
        value = e.evalf(15)
        if not _is_decimal(value):
            return None
        return T(value)
    except Exception:
        return None


def _answer(e, **extras):
    if isinstance(e, Boolean) and not isinstance(e, Expr):  # a symbol is both
        # A relation or a truth value (simplify(x != 3)) is shown as it is;
        # the grammar reads no relation as a value to compute with.
        record = {"display": T(e)}
    else:
        text, numeric = _text(e)
        record = {"expr": text}
        if numeric:
            record["numeric"] = True
        else:
            approx = _approx(e)
            if approx is not None:
                record["approx"] = approx
    record.update(extras)
    return record


# ---------------------------------------------------------------------------
# Namespaces
# ---------------------------------------------------------------------------

def _matrix_helper(name, fn):
    def helper(*args):
        if not all(isinstance(a, MatrixBase) for a in args):
            raise CasError("%s needs a matrix" % name)
        return fn(*args)
    return helper


def _namespace(cplx):
    if cplx:
        def symbol(name):
            return Symbol(name)

        def cbrt(x):
            return x ** sympy.Rational(1, 3)

        def root(x, n):
            return x ** (S.One / n)
    else:
        def symbol(name):
            return Symbol(name, real=True)

        def cbrt(x):
            return sympy.real_root(x, 3)

        def root(x, n):
            return sympy.real_root(x, n)

    constants = {"pi": sympy.pi, "E": sympy.E, "I": I, "oo": oo, "True": S.true, "False": S.false}
    functions = {
        "Eq": sympy.Eq, "Ne": sympy.Ne, "Lt": sympy.Lt, "Gt": sympy.Gt, "Le": sympy.Le, "Ge": sympy.Ge,
        "And": sympy.And, "Or": sympy.Or,
        "Abs": sympy.Abs, "factorial": sympy.factorial,
        "sin": sympy.sin, "cos": sympy.cos, "tan": sympy.tan,
        "sec": sympy.sec, "csc": sympy.csc, "cot": sympy.cot,
        "asin": sympy.asin, "acos": sympy.acos, "atan": sympy.atan, "arg": sympy.arg,
        "sinh": sympy.sinh, "cosh": sympy.cosh, "tanh": sympy.tanh,
        "exp": sympy.exp, "sqrt": sympy.sqrt, "log": sympy.log,
        "floor": sympy.floor, "ceiling": sympy.ceiling, "sign": sympy.sign,
        "re": sympy.re, "im": sympy.im, "conjugate": sympy.conjugate,
        "Min": sympy.Min, "Max": sympy.Max, "Mod": sympy.Mod,
        "gcd": lambda *a: sympy.gcd_list(list(a)), "lcm": lambda *a: sympy.lcm_list(list(a)),
        "binomial": sympy.binomial, "ff": sympy.ff, "eye": sympy.eye,
        "_cbrt": cbrt, "_root": root, "_round": lambda x: sympy.floor(x + S.Half),
        "_det": _matrix_helper("det", lambda m: m.det()),
        "_inv": _matrix_helper("inv", lambda m: m.inv()),
        "_transpose": _matrix_helper("transpose", lambda m: m.T),
        "_trace": _matrix_helper("trace", lambda m: m.trace()),
        "_rank": _matrix_helper("rank", lambda m: Integer(m.rank())),
        "_rref": _matrix_helper("rref", lambda m: m.rref()[0]),
        "_dot": _matrix_helper("dot", lambda a, b: a.dot(b)),
        "_cross": _matrix_helper("cross", lambda a, b: a.cross(b)),
        "_norm": _matrix_helper("norm", lambda a: a.norm()),
    }
    return source_reader.SourceReader(constants, functions, symbol, sympy.Function)


_REAL = _namespace(False)
_COMPLEX = _namespace(True)


# ---------------------------------------------------------------------------
# Shared argument handling
# ---------------------------------------------------------------------------

def _var(expr, opname, given):
    if given is not None:
        if not isinstance(given, Symbol):
            raise CasError("%s: the variable must be a name like x" % opname)
        return given
    names = sorted(getattr(expr, "free_symbols", ()), key=lambda s: s.name)
    if len(names) == 1:
        return names[0]
    if not names:
        raise CasError("%s needs an expression with a variable, like %s(x^2, x)" % (opname, opname))
    raise CasError("%s needs to know the variable: write %s(..., %s)" % (opname, opname, names[0].name))


def _split_var(args, opname):
    if not args:
        raise CasError("%s needs an expression" % opname)
    expr, rest = args[0], list(args[1:])
    given = None
    if rest and isinstance(rest[0], Symbol):
        given = rest.pop(0)
    return expr, _var(expr, opname, given), rest


def _whole(n, opname, least):
    if not (isinstance(n, Integer) and n >= least):
        raise CasError("%s needs a whole number of at least %d there" % (opname, least))
    return int(n)


def _sort_key(v):
    try:
        c = complex(v)
        return (0, c.real, c.imag)
    except Exception:
        return (1, 0.0, 0.0)


def _sorted(values):
    return sorted(values, key=_sort_key)  # stable: unsortable ones keep their order


# ---------------------------------------------------------------------------
# Calculus
# ---------------------------------------------------------------------------

class RealRoot(sympy.Function):
    """The real n-th root for odd n as one function. SymPy writes it as
    sign(u)*|u|^(1/n), whose derivative carries a Dirac delta at u = 0; as a
    function its derivative is 1/(n root(u)^(n - 1)), as for x^(1/n)."""

    nargs = 2

    @classmethod
    def eval(cls, u, n):
        if u.is_number:
            return sympy.real_root(u, n)
        return None

    def fdiff(self, argindex=1):
        if argindex != 1:
            raise sympy.ArgumentIndexError(self, argindex)
        n = self.args[1]
        return 1 / (n * self ** (n - 1))


def _odd_root_power(factors):
    """(u, n, m, rest) when the factors hold sign(u)^s and |u|^(m/n), n odd and
    s of m's parity: root(u, n)^m times the rest. Else None."""
    signs, roots = {}, {}
    for k, f in enumerate(factors):
        base, power = f.as_base_exp()
        if isinstance(base, sympy.sign) and power.is_Integer and power > 0:
            signs[base.args[0]] = (k, int(power))
        elif isinstance(base, sympy.Abs) and power.is_Rational and power.q % 2 == 1 and power.q > 1:
            roots[base.args[0]] = (k, power)
    for u, (j, power) in roots.items():
        if u in signs and (signs[u][1] - power.p) % 2 == 0:
            k = signs[u][0]
            rest = [f for i, f in enumerate(factors) if i not in (j, k)]
            return u, Integer(power.q), Integer(power.p), rest
    return None


def _as_real_roots(e):
    """e with SymPy's sign(u)*|u|^(m/n) (odd n) written as RealRoot(u, n)^m."""
    if not isinstance(e, Basic) or e.is_Atom:
        return e
    args = [_as_real_roots(a) for a in e.args]
    if isinstance(e, sympy.Mul):
        found = _odd_root_power(args)
        if found is not None:
            u, n, m, rest = found
            return _as_real_roots(sympy.Mul(RealRoot(u, n) ** m, *rest))
    if all(a is b for a, b in zip(args, e.args)):
        return e
    return e.func(*args)


def _without_dirac(e):
    """A derivative as a function: a Dirac delta is zero except where its
    argument is, a set of measure zero, so it is left out."""
    if isinstance(e, Basic) and e.has(sympy.DiracDelta):
        return e.replace(sympy.DiracDelta, lambda *a: S.Zero)
    return e


def op_diff(args, cplx):
    expr, v, rest = _split_var(args, "diff")
    if len(rest) > 1:
        raise CasError("Write diff(f, x) or diff(f, x, n)")
    n = _whole(rest[0], "diff", 1) if rest else 1
    if not cplx:
        expr = _as_real_roots(expr)
    return _answer(_without_dirac(sympy.diff(expr, v, n)))


def op_integrate(args, cplx):
    expr, v, rest = _split_var(args, "integrate")
    if not rest:
        result = sympy.integrate(expr, v)
        if result.has(Integral):
            raise CasError("No closed form found for this integral")
        return _answer(result, constant=True)
    if len(rest) != 2:
        raise CasError("Write integrate(f, x) or integrate(f, x, a, b)")
    a, b = rest
    result = sympy.integrate(expr, (v, a, b))
    if not (result.has(Integral) or result.has(Piecewise)):
        try:
            return _answer(result)
        except CasError:
            # An exact number in functions the calculator can't show (hyper):
            # its value instead. Anything else keeps its own refusal.
            if not _is_finite_number(result):
                raise
    try:
        value = Integral(expr, (v, a, b)).evalf(15)  # mpmath's quadrature
    except Exception:
        value = None
    if value is None or not value.is_number or value.has(Integral):
        raise CasError("Couldn't calculate this integral")
    return {"expr": T(value), "numeric": True}


def _is_finite_number(e):
    # hyper((..), (..), z) has no free symbols yet does not count as a number
    return isinstance(e, Basic) and not e.free_symbols and not e.has(oo, -oo, zoo, nan)


def _has_oscillation(value):
    return isinstance(value, AccumBounds) or (isinstance(value, Basic) and value.has(AccumBounds))


def op_limit(args, cplx):
    if len(args) == 2:
        f, a = args
        v = _var(f, "limit", None)
    elif len(args) == 3:
        f, given, a = args
        v = _var(f, "limit", given)
    else:
        raise CasError("Write limit(f, x, a)")
    if a == oo or a == -oo:
        value = sympy.limit(f, v, a)
    else:
        left = sympy.limit(f, v, a, "-")
        right = sympy.limit(f, v, a, "+")
        # An oscillating side has no value to compare, so say that first.
        if _has_oscillation(left) or _has_oscillation(right):
            raise CasError("The limit does not exist (the values keep oscillating)")
        if left != right:
            raise CasError("The limit does not exist: from the left it is %s, from the right %s"
                           % (T(left), T(right)))
        value = right
    if _has_oscillation(value):
        raise CasError("The limit does not exist (the values keep oscillating)")
    return _answer(value)


def op_taylor(args, cplx):
    expr, v, rest = _split_var(args, "taylor")
    centre = rest[0] if rest else S.Zero
    n = _whole(rest[1], "taylor", 0) if len(rest) > 1 else 5
    return _answer(sympy.series(expr, v, centre, n + 1).removeO())


def op_apart(args, cplx):
    expr, v, _ = _split_var(args, "apart")
    return _answer(sympy.apart(expr, v))


# ---------------------------------------------------------------------------
# Algebra
# ---------------------------------------------------------------------------

def _one(args, opname):
    if len(args) != 1:
        raise CasError("%s takes one expression" % opname)
    return args[0]


def op_factor(args, cplx):
    a = _one(args, "factor")
    if isinstance(a, Integer) and abs(a) > 1:
        primes = sympy.factorint(abs(a))
        text = "*".join(
            "%d^%d" % (p, k) if k > 1 else "%d" % p for p, k in sorted(primes.items()))
        return {"expr": ("-" if a < 0 else "") + text}
    if cplx:
        try:
            result = sympy.factor(a, gaussian=True)
        except Exception:
            result = sympy.factor(a)
    else:
        result = sympy.factor(a)
    return _answer(result)


def op_expand(args, cplx):
    return _answer(sympy.expand(_one(args, "expand")))


def op_simplify(args, cplx):
    return _answer(sympy.simplify(_one(args, "simplify")))


def op_eigenvals(args, cplx):
    if len(args) != 1 or not isinstance(args[0], MatrixBase) or not args[0].is_square:
        raise CasError("eigenvals needs a square matrix")
    values = []
    for value, multiplicity in args[0].eigenvals().items():
        values.extend([value] * int(multiplicity))
    if not cplx and any(v.is_real is False for v in values):
        raise CasError("Some eigenvalues are complex: turn on complex mode to see them")
    texts, numeric = _solution_texts(_sorted(values))
    record = {"expr": "[" + ", ".join(t for t, _ in texts) + "]"}
    if numeric:
        record["numeric"] = True
    return record


# ---------------------------------------------------------------------------
# Solving
# ---------------------------------------------------------------------------

def _is_relation(a):
    return isinstance(a, Relational)


def _set_text(s, v):
    V = T(v)
    if isinstance(s, FiniteSet):
        return " or ".join("%s = %s" % (V, T(a)) for a in _sorted(s.args))
    if isinstance(s, Interval):
        lo, hi = s.start, s.end
        if lo == -oo and hi == oo:
            raise CasError("Couldn't describe the solutions")
        if lo == -oo:
            return "%s %s %s" % (V, "<" if s.right_open else "≤", T(hi))
        if hi == oo:
            return "%s %s %s" % (V, ">" if s.left_open else "≥", T(lo))
        return "%s %s %s %s %s" % (T(lo), "<" if s.left_open else "≤", V,
                                   "<" if s.right_open else "≤", T(hi))
    if isinstance(s, Union):
        return " or ".join(_set_text(part, v) for part in s.args)
    if (isinstance(s, Complement) and s.args[0] in (S.Reals, S.Complexes)
            and isinstance(s.args[1], FiniteSet)):
        return " and ".join("%s ≠ %s" % (V, T(a)) for a in _sorted(s.args[1].args))
    raise CasError("Couldn't describe the solutions")


# The numeric root search answers well inside the request's time limit: each
# start has its own time, and the whole search a budget.
_ROOT_START_S = 0.5
_ROOT_SEARCH_S = 8.0
# Iterates beyond this size are abandoned (roots this far out are not kept).
_ROOT_REACH = 1e8


class _OutOfTime(Exception):
    """A start of the numeric root search ran past its time."""


def _float_function(f, v):
    """f as a function of one double, or None when a part of it has no
    floating-point form. Doubles keep every evaluation short: at full
    precision x^x at a wild iterate asks for ln 2 to millions of digits."""
    try:
        g = sympy.lambdify(v, f, modules=["math"])
    except Exception:
        return None
    # Python's math takes no complex number and factorial only whole ones:
    # a form that fails at every probe is no form at all.
    for probe in (0.5, 1.7, -2.3, 7.1):
        try:
            g(probe)
            return lambda t: g(float(t))
        except Exception:
            pass
    return None


def _mp_function(f, v):
    g = sympy.lambdify(v, f, modules=["mpmath"])

    def bounded(t):
        if abs(t) > _ROOT_REACH:
            raise ValueError("the iterate left the search")
        return g(t)
    return bounded


def _numeric_roots(f, v):
    fn = _float_function(f, v)
    if fn is None:
        try:
            fn = _mp_function(f, v)
        except Exception:  # nothing to evaluate it with
            return []
    search_end = time.monotonic() + _ROOT_SEARCH_S
    roots = []
    for k in range(41):
        now = time.monotonic()
        if now > search_end:
            break
        start_end = min(search_end, now + _ROOT_START_S)

        def guarded(t, start_end=start_end):
            if time.monotonic() > start_end:
                raise _OutOfTime()
            return fn(t)
        try:
            with mpmath.workdps(15):
                root = complex(mpmath.findroot(guarded, -10 + 0.5 * k))
        except Exception:
            continue
        if not (math.isfinite(root.real) and math.isfinite(root.imag)):
            continue
        if abs(root.imag) > 1e-9 or abs(root.real) > 1000000:
            continue
        x = root.real
        if any(abs(x - kept) <= 1e-7 * max(1.0, abs(x)) for kept in roots):
            continue
        roots.append(x)
    return sorted(roots)


def _format12(x):
    text = "%.12g" % x
    return "0" if text == "-0" else text


def _is_periodic(s):
    parts = s.args if isinstance(s, Union) else (s,)
    return (any(isinstance(p, ImageSet) for p in parts)
            and all(isinstance(p, (ImageSet, FiniteSet)) for p in parts))


def _family_parameter(taken):
    """The whole-number parameter of periodic families: n, unless the equation
    already uses that name (solve(sin(n) = 0, n) must not answer n = pi*n)."""
    names = {t.name for t in taken}
    for name in ("n", "k", "m", "j"):
        if name not in names:
            return Symbol(name, integer=True)
    k = 1
    while "n_%d" % k in names:
        k += 1
    return Symbol("n_%d" % k, integer=True)


def _real_value(e):
    try:
        value = complex(e)
    except Exception:
        return None
    return value.real if abs(value.imag) <= 1e-12 * max(1.0, abs(value)) else None


def _same_modulo(a, b, period):
    """Whether a and b (numbers) differ by a whole multiple of period."""
    k = (a - b) / period
    return abs(k - round(k)) < 1e-9


def _smallest_period(members, period, same):
    """The members (one period's worth of a pattern that repeats every
    period) and the shortest period after which they repeat as a whole: the
    members of period/d for the largest d that leaves them unchanged."""
    count = len(members)
    for d in range(count, 1, -1):
        if count % d:
            continue
        shift = period / d
        if all(any(same(m, o, shift, period) for o in members) for m in members):
            kept = []
            for m in members:
                if not any(same(m, o, 0, period / d) for o in kept):
                    kept.append(m)
            return kept, period / d
    return members, period


def _families(parts):
    """The periodic families among parts as (period, offset) pairs with a
    positive real period, merged where together they make families of a
    shorter period (pi*n + pi/4, not 2pi*n + pi/4 and 2pi*n + 5pi/4), and
    sorted by offset; plus the parts that are not such a family."""
    by_period, others = [], []
    for part in parts:
        if not isinstance(part, ImageSet) or len(part.lamda.variables) != 1:
            others.append(part)
            continue
        k = part.lamda.variables[0]
        member = part.lamda.expr
        step = sympy.simplify(sympy.diff(member, k))
        offset = sympy.simplify(member.subs(k, 0))
        step_value, offset_value = _real_value(step), _real_value(offset)
        if step.has(k) or step_value is None or step_value == 0 or offset_value is None:
            others.append(part)
            continue
        if step_value < 0:
            step, step_value = -step, -step_value
        for group in by_period:
            if abs(group[1] - step_value) <= 1e-12 * step_value:
                group[2].append((offset, offset_value))
                break
        else:
            by_period.append([step, step_value, [(offset, offset_value)]])

    def same(a, b, shift, period):
        return _same_modulo(a[1] + float(shift), b[1], float(period))

    families = []
    for step, _, offsets in by_period:
        kept, period = _smallest_period(offsets, step, same)
        for offset, value in kept:
            if period != step:  # written from its smallest offset in [0, period)
                offset = sympy.simplify(offset - period * sympy.floor(offset / period))
                value = _real_value(offset)
            families.append((period, offset, value))
    families.sort(key=lambda f: (f[2], float(f[0])))
    return families, others


def _periodic_text(s, V, n):
    families, others = _families(s.args if isinstance(s, Union) else (s,))
    pieces = ["%s = %s" % (V, T(sympy.expand(sympy.simplify(period * n + offset))))
              for period, offset, _ in families]
    for part in others:
        if isinstance(part, ImageSet):
            lam = part.lamda
            member = lam.expr.subs(lam.variables[0], n)
            pieces.append("%s = %s" % (V, T(sympy.expand(sympy.simplify(member)))))
        else:
            pieces.extend("%s = %s" % (V, T(a)) for a in _sorted(part.args))
    return ", ".join(pieces)


def _periodic_intervals(f, v, s):
    """s, the solution set over one period of a periodic f, as intervals
    (lo, hi, lo_open, hi_open) and the period after which they repeat; None
    when s is not such a set."""
    try:
        period = sympy.periodicity(f, v)
    except Exception:
        return None
    if period is None or _real_value(period) is None or _real_value(period) <= 0:
        return None
    parts = s.args if isinstance(s, Union) else (s,)
    if not all(isinstance(p, Interval) for p in parts):
        return None
    if s.is_subset(Interval(0, period)) is not True:
        return None
    pieces = sorted(([p.start, p.end, p.left_open, p.right_open] for p in parts),
                    key=lambda p: _real_value(p[0]))
    # The piece that runs to the end of the period goes on into the next one.
    if (len(pieces) > 1 and pieces[0][0] == 0 and not pieces[0][2] and pieces[-1][1] == period
            and pieces[-1][3]):
        last = pieces.pop()
        pieces[0] = [last[0] - period, pieces[0][1], last[2], pieces[0][3]]
    pieces.sort(key=lambda p: _real_value(p[0]))

    def same(a, b, shift, step):
        return (a[2:] == b[2:] and _same_modulo(_real_value(a[0]) + float(shift), _real_value(b[0]), float(step))
                and abs(_real_value(a[1] - a[0]) - _real_value(b[1] - b[0])) < 1e-9)
    pieces, period = _smallest_period(pieces, period, same)
    return pieces, period


def _periodic_set_text(pieces, period, V, n):
    texts = []
    for lo, hi, lo_open, hi_open in pieces:
        texts.append("%s %s %s %s %s" % (
            T(sympy.expand(period * n + lo)), "<" if lo_open else "≤", V,
            "<" if hi_open else "≤", T(sympy.expand(period * n + hi))))
    return " or ".join(texts)


def _solution_texts(values):
    """Printed solutions and whether any is a decimal (a root with no closed
    form, such as CRootOf, is given by its value to 12 digits)."""
    texts, numeric = [], False
    for value in values:
        text, approximate = _text(value)
        if approximate:
            number = complex(value.evalf(15))
            text = (_format12(number.real) if abs(number.imag) <= 1e-12 * max(1.0, abs(number))
                    else T(sympy.Float(number.real, 12) + sympy.Float(number.imag, 12) * I))
            numeric = True
        texts.append((text, approximate))
    return texts, numeric


def _solve_one(eq, v, cplx):
    V = T(v)
    if isinstance(eq, sympy.Ne):
        points = sympy.solveset(Eq(eq.lhs, eq.rhs), v, S.Reals)
        if points == S.EmptySet:
            return {"special": "all", "display": ""}
        if points == S.Reals:
            return {"special": "none", "display": ""}
        if isinstance(points, FiniteSet):
            return {"display": " and ".join("%s ≠ %s" % (V, T(a)) for a in _sorted(points.args))}
        return {"display": _set_text(sympy.solveset(eq, v, S.Reals), v)}
    if not isinstance(eq, Eq):
        s = sympy.solveset(eq, v, S.Reals)
        if s == S.EmptySet:
            return {"special": "none", "display": ""}
        if s == S.Reals:
            return {"special": "all", "display": ""}
        # For a periodic relation SymPy answers over one period only.
        periodic = _periodic_intervals(eq.lhs - eq.rhs, v, s)
        if periodic is not None:
            n = _family_parameter(eq.free_symbols | {v})
            return {"display": _periodic_set_text(*periodic, V, n), "periodic": True}
        return {"display": _set_text(s, v)}

    domain = S.Complexes if cplx else S.Reals
    s = sympy.solveset(eq, v, domain)
    if s == S.EmptySet:
        return {"special": "none", "display": "", "expr": "[]"}
    if s == domain:
        return {"special": "all", "display": ""}
    if isinstance(s, FiniteSet):
        texts, numeric = _solution_texts(_sorted([sympy.simplify(a) for a in s.args]))
        record = {"expr": "[" + ", ".join(t for t, _ in texts) + "]",
                  "display": ", ".join("%s %s %s" % (V, "≈" if approx else "=", t) for t, approx in texts)}
        if numeric:
            record["numeric"] = True
        return record
    if _is_periodic(s):
        n = _family_parameter(eq.free_symbols | s.free_symbols | {v})
        return {"display": _periodic_text(s, V, n), "periodic": True}
    if isinstance(s, (Interval, Union, Complement)):
        return {"display": _set_text(s, v)}
    roots = _numeric_roots(eq.lhs - eq.rhs, v)
    if not roots:
        raise CasError("Couldn't solve this exactly, and found no real solution numerically")
    texts = [_format12(r) for r in roots]
    return {"expr": "[" + ", ".join(texts) + "]",
            "display": ", ".join("%s ≈ %s" % (V, t) for t in texts),
            "numeric": True}


def op_solve(args, cplx):
    equations, variables = [], []
    for a in args:
        if isinstance(a, Symbol) and equations:
            variables.append(a)
        else:
            equations.append(a)
    if not equations:
        raise CasError("solve needs an equation, like solve(x^2 = 4, x)")
    equations = [a if _is_relation(a) or isinstance(a, BooleanAtom) else Eq(a, 0)
                 for a in equations]
    if any(e == S.false for e in equations):
        return {"special": "none", "display": "", "expr": "[]"}
    equations = [e for e in equations if e != S.true]
    if not equations:
        return {"special": "all", "display": ""}
    if not variables:
        found = set()
        for e in equations:
            found |= e.free_symbols
        variables = sorted(found, key=lambda s: s.name)
    if not variables:
        raise CasError("There is nothing to solve for")
    if len(equations) == 1 and len(variables) == 1:
        return _solve_one(equations[0], variables[0], cplx)

    if any(not isinstance(e, Eq) for e in equations):
        raise CasError("Systems of inequalities are not supported yet")
    solutions = sympy.solve(equations, variables, dict=True)
    if not cplx:
        solutions = [sol for sol in solutions
                     if not any(value.is_real is False for value in sol.values())]
    if not solutions:
        return {"special": "none", "display": ""}
    return {"display": " or ".join(
        ", ".join("%s = %s" % (T(var), T(sol[var])) for var in variables if var in sol)
        for sol in solutions)}


# ---------------------------------------------------------------------------
# Integration steps
# ---------------------------------------------------------------------------

_STEP_BUDGET = 200
_U_RE = re.compile(r"(?<![\w])_u(?![\w])")


def _rule_tree(rule, budget):
    budget[0] -= 1
    if budget[0] < 0:
        raise CasError("These steps are too long to show")
    integrand = rule.integrand
    if integrand is None:
        # The parts inside a cyclic integration by parts carry no integrand of
        # their own; u·dv is the integral each of them takes apart.
        fields = dict(rule.fields)
        if isinstance(fields.get("u"), Basic) and isinstance(fields.get("dv"), Basic):
            integrand = fields["u"] * fields["dv"]
    node = {"rule": rule.name, "integrand": T(integrand) if integrand is not None else ""}
    try:
        node["result"] = T(rule.evaluate())
    except Exception:
        pass
    parts = []
    for name, value in rule.fields:
        if isinstance(value, step_rules.StepRule):
            parts.append(_rule_tree(value, budget))
        elif isinstance(value, list) and value and all(isinstance(r, step_rules.StepRule) for r in value):
            parts.extend(_rule_tree(r, budget) for r in value)
        elif isinstance(value, bool) or isinstance(value, BooleanAtom):
            continue
        elif isinstance(value, Basic):
            try:
                node[name] = T(value)
            except Exception:
                pass
        elif isinstance(value, (int, str)):
            node[name] = str(value)
    if parts:
        node["parts"] = parts
    return node


def _rename_u(node):
    if isinstance(node, dict):
        return {k: _rename_u(v) for k, v in node.items()}
    if isinstance(node, list):
        return [_rename_u(v) for v in node]
    if isinstance(node, str):
        return _U_RE.sub("u", node)
    return node


def op_integral_steps(args, cplx):
    expr, v, rest = _split_var(args, "integrate")
    rule = step_rules.integral_steps(expr, v)
    if rule is None or step_rules.contains_unknown(rule):
        raise CasError("No step-by-step method found for this integral")
    tree = _rename_u(_rule_tree(step_rules.adapt(rule), [_STEP_BUDGET]))
    record = {"steps": tree, "var": T(v)}
    if len(rest) == 2:
        record["bounds"] = [T(rest[0]), T(rest[1])]
    return record


# ---------------------------------------------------------------------------
# Entry point
# ---------------------------------------------------------------------------

_OPS = {
    "diff": op_diff,
    "integrate": op_integrate,
    "limit": op_limit,
    "taylor": op_taylor,
    "factor": op_factor,
    "expand": op_expand,
    "simplify": op_simplify,
    "apart": op_apart,
    "solve": op_solve,
    "eigenvals": op_eigenvals,
    "integral_steps": op_integral_steps,
}


def _read_sources(sources_json, cplx):
    sources = json.loads(sources_json)
    if not isinstance(sources, list) or not all(isinstance(s, str) for s in sources):
        raise TypeError("sources must be a list of texts")
    reader = _COMPLEX if cplx else _REAL
    args = []
    for text in sources:
        try:
            args.append(reader.read(text))
        except source_reader.SourceError as err:
            raise CasError("The symbolic engine can't read this input: %s" % err) from None
    return args


# The interface knows this text: after it, the worker is replaced.
OUT_OF_MEMORY = "The symbolic engine ran out of memory on this request"


def _value_error_text(err):
    # Python refuses to turn an integer of too many digits into text.
    if "integer string conversion" in str(err):
        limit = sys.get_int_max_str_digits() if hasattr(sys, "get_int_max_str_digits") else 4300
        return "The result has more than %d digits, too many to show" % limit
    return "Symbolic engine error: %s: %s" % (type(err).__name__, err)


def run(op, sources_json, complex):  # noqa: A002 - the protocol's field name
    """Answers one request; returns the answer record as JSON text."""
    cplx = bool(complex)
    try:
        args = _read_sources(sources_json, cplx)
        step_rules.reset_caches()  # integrate uses the manual integrator too
        record = _OPS[op](args, cplx)
        record = dict(record)
        record["ok"] = True
    except CasError as err:
        record = {"ok": False, "error": str(err)}
    except NotImplementedError:
        record = {"ok": False, "error": "The symbolic engine can't do this one yet"}
    except MemoryError:
        record = {"ok": False, "error": OUT_OF_MEMORY}
    except ValueError as err:
        record = {"ok": False, "error": _value_error_text(err)}
    except Exception as err:  # run never lets an exception escape
        record = {"ok": False, "error": "Symbolic engine error: %s: %s" % (type(err).__name__, err)}
    return json.dumps(record)
