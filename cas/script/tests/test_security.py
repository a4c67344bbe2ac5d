# Sources come from typed lines, project files and shared worksheets, so the
# service must treat them as data: no crafted source may create a file, import
# a module or reach Python beyond the whitelisted SymPy calls.
import ast
import builtins
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from tests.support import SCRIPT_DIR, call
import algebra_service

REFUSED = "The symbolic engine can't read this input: "
PROBE_MODULE = "mathloom_security_probe"


class CraftedSources(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.marker = os.path.join(self.dir, "pwned")
        # A module that leaves a mark when imported, importable by name.
        with open(os.path.join(self.dir, PROBE_MODULE + ".py"), "w") as f:
            f.write("open(%r, 'w').close()\n" % self.marker)
        sys.path.insert(0, self.dir)
        self.addCleanup(sys.path.remove, self.dir)

    def attacks(self):
        m = self.marker
        touch = "__import__('os').system('touch %s')" % m
        return [
            "open(%r, 'w')" % m,
            "open(%r, 'w').write('x')" % m,
            'open("%s", "w")' % m,
            touch,
            "__import__(%r)" % PROBE_MODULE,
            "__import__('importlib').import_module(%r)" % PROBE_MODULE,
            "().__class__.__bases__[0].__subclasses__()",
            "[].__class__.__mro__[1].__subclasses__()",
            'Sym("x").__class__.__init__.__globals__["__builtins__"]',
            "Integer(1).__class__",
            "(lambda: %s)()" % touch,
            "lambda: 1",
            'f"{%s}"' % touch,
            "f'{1}'",
            "getattr(Integer(1), '__class__')",
            "getattr(__builtins__, 'open')(%r, 'w')" % m,
            "eval(%r)" % touch,
            "exec(%r)" % touch,
            "compile('1', 'x', 'eval')",
            "globals()",
            "vars()",
            "breakpoint()",
            "sympify(%r)" % touch,
            "parse_expr(%r)" % touch,
            "S(%r)" % touch,
            "Symbol('x')",
            "Rational(%r)" % touch,
            "Integer(%r)" % touch,
            "Matrix(%r)" % touch,
            'Sym("x; import os")',
            'Fn("f")(%s)' % touch,
            "sin(%s)" % touch,
            "[%s]" % touch,
            "Integer(1); %s" % touch,
            "Integer(1)\n%s" % touch,
            "import os",
            "(x := Integer(1))",
            "Integer(1) if %s else Integer(2)" % touch,
        ]

    def test_every_attack_is_refused_and_leaves_no_trace(self):
        modules_before = set(sys.modules)
        for source in self.attacks():
            with self.subTest(source=source):
                answer = call("simplify", source)
                self.assertFalse(answer["ok"])
                self.assertTrue(answer["error"].startswith(REFUSED), answer["error"])
        self.assertFalse(os.path.exists(self.marker))
        self.assertNotIn(PROBE_MODULE, sys.modules)
        self.assertEqual(set(sys.modules) - modules_before, set())

    def test_names_of_dangerous_functions_are_only_names(self):
        # A line may well call an unknown function open(x) or a variable os:
        # they become SymPy symbols and undefined functions, nothing more.
        self.assertEqual(call("simplify", 'Fn("open")(Sym("os"))'), {"ok": True, "expr": "open(os)"})
        self.assertEqual(call("diff", 'Fn("__import__")(Sym("x"))', 'Sym("x")')["ok"], False)
        self.assertFalse(os.path.exists(self.marker))

    def test_the_worker_process_refuses_them_too(self):
        touch = "__import__('os').system('touch %s')" % self.marker
        lines = "".join(
            '{"id": %d, "op": "simplify", "sources": [%s], "complex": false}\n'
            % (k, _json_text(source))
            for k, source in enumerate([touch, "open(%r, 'w')" % self.marker,
                                        "__import__(%r)" % PROBE_MODULE], start=1))
        env = dict(os.environ, PYTHONPATH=self.dir)
        done = subprocess.run([sys.executable, "-I", "-B", os.path.join(SCRIPT_DIR, "algebra_worker.py")],
                              input=lines.encode("utf-8"), capture_output=True, timeout=120, env=env)
        answers = [line for line in done.stdout.decode("utf-8").splitlines() if '"answer"' in line]
        self.assertEqual(len(answers), 3)
        for line in answers:
            self.assertIn(REFUSED, line)
        self.assertFalse(os.path.exists(self.marker))


def _json_text(text):
    import json
    return json.dumps(text)


class NothingEvaluatesText(unittest.TestCase):
    def test_reading_namespaces_hold_no_builtins(self):
        for reader in (algebra_service._REAL, algebra_service._COMPLEX):
            names = dict(reader._constants)
            names.update({name: fn.call for name, fn in reader._functions.items()})
            self.assertNotIn("__builtins__", names)
            for name, value in names.items():
                with self.subTest(name=name):
                    self.assertIsNot(value, getattr(builtins, name, object()))
                    if callable(value):
                        module = getattr(value, "__module__", "") or ""
                        self.assertTrue(module.startswith("sympy") or module == "algebra_service", module)

    def test_the_service_code_never_calls_an_evaluator(self):
        # eval/exec/compile run text as Python; sympify, parse_expr and S()
        # of a string parse it with eval underneath.
        by_name = {"eval", "exec", "compile", "__import__", "sympify", "parse_expr", "S"}
        by_attribute = {"sympify", "parse_expr", "S", "import_module"}  # re.compile is fine
        for name in ("algebra_service.py", "source_reader.py", "step_rules.py", "algebra_worker.py"):
            with open(os.path.join(SCRIPT_DIR, name), encoding="utf-8") as f:
                tree = ast.parse(f.read())
            for node in ast.walk(tree):
                if not isinstance(node, ast.Call):
                    continue
                with self.subTest(file=name, line=node.lineno):
                    if isinstance(node.func, ast.Name):
                        self.assertNotIn(node.func.id, by_name)
                    elif isinstance(node.func, ast.Attribute):
                        self.assertNotIn(node.func.attr, by_attribute)

if __name__ == "__main__":
    unittest.main()
