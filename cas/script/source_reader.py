# Reads the argument sources that the interface writes for the algebra service
# and builds SymPy objects directly: a small fixed grammar instead of eval, so a
# typed line can never reach Python beyond the whitelisted SymPy calls.
"""Restricted reader for algebra-service source texts.

The language is the one the request translation writes: Python operator syntax
over a fixed set of names, with string literals only as the single argument of
``Sym``, ``Fn`` and ``Rational``, lists only inside ``Matrix`` and pairs only
inside ``Piecewise``.
"""

import fractions
import re

import sympy
from sympy import Basic, MatrixBase
from sympy.core.function import UndefinedFunction


class SourceError(Exception):
    """A source text outside the service's expression language."""


# Nesting beyond this is refused before Python's own recursion limit is near:
# each bracket level costs three parser frames.
MAX_DEPTH = 250
MAX_SOURCE_LENGTH = 100000
MAX_INTEGER_DIGITS = 4000
MAX_DECIMAL_EXPONENT = 400
MAX_POWER_BITS = 1000000

_TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<num>[0-9]+)
  | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<str>'[^'\\\n]*'|"[^"\\\n]*")
  | (?P<op>\*\*|[-+*/(),\[\]])
""", re.VERBOSE)

_DECIMAL = re.compile(r"-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?([0-9]+))?")


def _name_ok(name):
    # Calculator names: a letter first, then letters, digits (superscripts too)
    # and underscores.
    return bool(name) and len(name) <= 100 and name[0].isalpha() and all(
        ch.isalnum() or ch == "_" for ch in name)


def _tokenize(text):
    if len(text) > MAX_SOURCE_LENGTH:
        raise SourceError("the expression is too long")
    tokens = []
    pos = 0
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if m is None:
            ch = text[pos]
            if ch in "'\"":
                raise SourceError("unfinished or unsupported text literal")
            raise SourceError('unexpected character "%s"' % ch)
        kind = m.lastgroup
        if kind != "space":
            tokens.append((kind, m.group(kind), pos))
        pos = m.end()
    tokens.append(("eof", "", len(text)))
    return tokens


class _Pair(tuple):
    """A (value, condition) pair, valid only as an argument of Piecewise."""


class _Rows(list):
    """A bracketed list, valid only inside Matrix."""


class _Text(str):
    """A string literal, valid only as the argument of Sym, Fn or Rational."""


def _plain(value, where):
    # Everything handed to SymPy must already be a SymPy object, so SymPy never
    # gets the chance to sympify (and so parse) a Python string.
    if isinstance(value, (Basic, MatrixBase)):
        return value
    if isinstance(value, _Text):
        raise SourceError("text is only allowed inside Sym, Fn or Rational")
    if isinstance(value, _Rows):
        raise SourceError("a list is only allowed inside Matrix")
    if isinstance(value, _Pair):
        raise SourceError("a bracketed pair is only allowed inside Piecewise")
    if isinstance(value, UndefinedFunction):
        raise SourceError("the function %s needs its arguments" % value.__name__)
    raise SourceError("unsupported value in %s" % where)


def _check_power_size(base, exponent):
    # SymPy works out an exact power of numbers at once: 10^10^10 would take
    # gigabytes before any time limit could step in.
    if not (isinstance(base, sympy.Rational) and isinstance(exponent, sympy.Integer)):
        return
    if base in (0, 1, -1):
        return
    bits = max(abs(base.p).bit_length(), abs(base.q).bit_length())
    if abs(int(exponent)) * bits > MAX_POWER_BITS:
        raise SourceError("a number is too large")


class _Function:
    """A whitelisted callable name with its argument policy."""

    def __init__(self, name, call):
        self.name = name
        self.call = call


class SourceReader:
    """Reads source texts in one namespace (the real or the complex one)."""

    def __init__(self, constants, functions, symbol_factory, function_factory):
        # constants: name -> SymPy object; functions: name -> callable taking
        # SymPy objects.
        self._constants = dict(constants)
        self._functions = {name: _Function(name, call) for name, call in functions.items()}
        self._symbol = symbol_factory
        self._function = function_factory

    # ---- entry point ----------------------------------------------------
    def read(self, text):
        if not isinstance(text, str):
            raise SourceError("a source must be text")
        self._tokens = _tokenize(text)
        self._i = 0
        self._depth = 0
        value = self._expression()
        kind, tok, _ = self._peek()
        if kind != "eof":
            raise SourceError('unexpected "%s"' % tok)
        return _plain(value, "the expression")

    # ---- token helpers --------------------------------------------------
    def _peek(self):
        return self._tokens[self._i]

    def _take(self):
        tok = self._tokens[self._i]
        if tok[0] != "eof":
            self._i += 1
        return tok

    def _expect(self, op):
        kind, tok, _ = self._take()
        if kind != "op" or tok != op:
            raise SourceError('expected "%s" but found "%s"' % (op, tok or "the end"))

    def _at(self, op):
        kind, tok, _ = self._peek()
        return kind == "op" and tok == op

    def _enter(self):
        self._depth += 1
        if self._depth > MAX_DEPTH:
            raise SourceError("the expression is nested too deeply")

    # ---- grammar (precedence climbing keeps recursion shallow) ----------
    _BINARY = {"+": 1, "-": 1, "*": 2, "/": 2}

    def _expression(self, min_level=1):
        left = self._unary()
        while True:
            kind, tok, _ = self._peek()
            level = self._BINARY.get(tok) if kind == "op" else None
            if level is None or level < min_level:
                return left
            self._take()
            right = self._expression(level + 1)
            left = self._arith(tok, left, right)

    def _unary(self):
        kind, tok, _ = self._peek()
        if kind == "op" and tok in ("+", "-"):
            self._take()
            self._enter()
            value = _plain(self._unary(), "a negation")
            self._depth -= 1
            return -value if tok == "-" else value
        return self._power()

    def _power(self):
        base = self._postfix()
        if self._at("**"):
            self._take()
            self._enter()
            exponent = self._unary()  # right-associative, may carry a sign
            self._depth -= 1
            return self._arith("**", base, exponent)
        return base

    def _arith(self, op, left, right):
        left = _plain(left, '"%s"' % op)
        right = _plain(right, '"%s"' % op)
        if op == "+":
            return left + right
        if op == "-":
            return left - right
        if op == "*":
            return left * right
        if op == "/":
            return left / right
        _check_power_size(left, right)
        return left ** right

    def _postfix(self):
        value = self._primary()
        while self._at("("):
            if not isinstance(value, UndefinedFunction):
                raise SourceError("only functions can be called")
            args = [_plain(a, "a function argument") for a in self._arguments()]
            value = value(*args)
        return value

    def _arguments(self):
        self._expect("(")
        self._enter()
        args = []
        if not self._at(")"):
            args.append(self._expression())
            while self._at(","):
                self._take()
                args.append(self._expression())
        self._expect(")")
        self._depth -= 1
        return args

    def _primary(self):
        kind, tok, _ = self._take()
        if kind == "num":
            if len(tok) > MAX_INTEGER_DIGITS:
                raise SourceError("a number is too long")
            return sympy.Integer(int(tok))
        if kind == "str":
            return _Text(tok[1:-1])
        if kind == "name":
            return self._name(tok)
        if kind == "op" and tok == "(":
            self._enter()
            items = [self._expression()]
            while self._at(","):
                self._take()
                items.append(self._expression())
            self._expect(")")
            self._depth -= 1
            if len(items) == 1:
                return items[0]
            if len(items) != 2:
                raise SourceError("a bracketed group holds one value or a pair")
            return _Pair(items)
        if kind == "op" and tok == "[":
            self._enter()
            items = _Rows()
            if not self._at("]"):
                items.append(self._expression())
                while self._at(","):
                    self._take()
                    items.append(self._expression())
            self._expect("]")
            self._depth -= 1
            return items
        if kind == "eof":
            raise SourceError("the expression ends too early")
        raise SourceError('unexpected "%s"' % tok)

    def _name(self, name):
        if name.startswith("__") or name == "lambda":
            raise SourceError('"%s" is not allowed' % name)
        if name in self._constants:
            return self._constants[name]
        if name in ("Sym", "Fn", "Rational", "Integer", "Matrix", "Piecewise"):
            if not self._at("("):
                raise SourceError("%s needs its arguments" % name)
            return getattr(self, "_call_" + name)(self._arguments())
        fn = self._functions.get(name)
        if fn is None:
            raise SourceError('unknown name "%s"' % name)
        if not self._at("("):
            raise SourceError("%s needs its arguments" % name)
        args = [_plain(a, "an argument of " + name) for a in self._arguments()]
        return fn.call(*args)

    # ---- calls with their own argument rules ----------------------------
    @staticmethod
    def _single_text(args, name):
        if len(args) != 1 or not isinstance(args[0], _Text):
            raise SourceError("%s takes one text argument" % name)
        return str(args[0])

    def _call_Sym(self, args):
        name = self._single_text(args, "Sym")
        if not _name_ok(name):
            raise SourceError('"%s" is not a valid name' % name)
        return self._symbol(name)

    def _call_Fn(self, args):
        name = self._single_text(args, "Fn")
        if not _name_ok(name):
            raise SourceError('"%s" is not a valid name' % name)
        return self._function(name)

    def _call_Rational(self, args):
        if len(args) == 1 and isinstance(args[0], _Text):
            text = str(args[0])
            m = _DECIMAL.fullmatch(text)
            if m is None:
                raise SourceError('"%s" is not a decimal number' % text)
            if m.group(1) is not None and int(m.group(1)) > MAX_DECIMAL_EXPONENT:
                raise SourceError("a number is too large")
            value = fractions.Fraction(text)
            return sympy.Rational(value.numerator, value.denominator)
        if len(args) == 2:
            p, q = (_plain(a, "Rational") for a in args)
            if isinstance(p, sympy.Integer) and isinstance(q, sympy.Integer):
                return sympy.Rational(p, q)
        raise SourceError("Rational takes a decimal text or two whole numbers")

    @staticmethod
    def _call_Integer(args):
        if len(args) != 1:
            raise SourceError("Integer takes one whole number")
        value = _plain(args[0], "Integer")
        if not isinstance(value, sympy.Integer):
            raise SourceError("Integer takes one whole number")
        return value

    @staticmethod
    def _call_Matrix(args):
        if len(args) != 1 or not isinstance(args[0], _Rows):
            raise SourceError("Matrix takes one list")
        rows = args[0]
        if rows and all(isinstance(r, _Rows) for r in rows):
            return sympy.Matrix([[_plain(v, "a matrix entry") for v in r] for r in rows])
        return sympy.Matrix([_plain(v, "a matrix entry") for v in rows])

    @staticmethod
    def _call_Piecewise(args):
        pairs = []
        for arg in args:
            if not isinstance(arg, _Pair):
                raise SourceError("Piecewise takes (value, condition) pairs")
            pairs.append(tuple(_plain(v, "Piecewise") for v in arg))
        if not pairs:
            raise SourceError("Piecewise takes (value, condition) pairs")
        return sympy.Piecewise(*pairs)
