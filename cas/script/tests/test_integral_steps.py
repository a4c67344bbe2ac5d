# Integration steps: the rule tree carries the method names and fields the
# steps display reads, whatever generation of SymPy rules produced it.
import dataclasses
import unittest

import sympy

from tests.support import X, call, n
import algebra_service
import step_rules


def steps(integrand, *rest):
    answer = call("integral_steps", integrand, X, *rest)
    if not answer["ok"]:
        raise AssertionError(answer["error"])
    return answer


def outline(node):
    """(rule, [outlines of parts]) for comparing tree shapes."""
    return (node["rule"], [outline(p) for p in node.get("parts", [])])


class BasicRules(unittest.TestCase):
    def test_standard_integrals_use_their_method_names(self):
        cases = [
            ("sin(%s)" % X, "SinRule", "-cos(x)"),
            ("cos(%s)" % X, "CosRule", "sin(x)"),
            ("(sec(%s) ** %s)" % (X, n(2)), "Sec2Rule", "tan(x)"),
            ("(csc(%s) ** %s)" % (X, n(2)), "Csc2Rule", "-cot(x)"),
            ("(sec(%s) * tan(%s))" % (X, X), "SecTanRule", "sec(x)"),
            ("sinh(%s)" % X, "SinhRule", "cosh(x)"),
            ("cosh(%s)" % X, "CoshRule", "sinh(x)"),
            ("(%s / ((%s ** %s) + %s))" % (n(1), X, n(2), n(1)), "ArctanRule", "arctan(x)"),
            ("exp(%s)" % X, "ExpRule", "e^x"),
        ]
        for integrand, rule, result in cases:
            with self.subTest(rule=rule):
                tree = steps(integrand)["steps"]
                self.assertEqual(tree["rule"], rule)
                self.assertEqual(tree["result"], result)
                self.assertNotIn("parts", tree)

    def test_method_fields_arrive_as_text(self):
        power = steps("(%s ** %s)" % (X, n(2)))
        self.assertEqual(power, {"ok": True, "var": "x", "steps": {
            "rule": "PowerRule", "integrand": "x^2", "result": "x^3/3", "base": "x", "exp": "2"}})
        self.assertEqual(steps("(%s / %s)" % (n(1), X))["steps"],
                         {"rule": "ReciprocalRule", "integrand": "1/x", "result": "ln(x)", "base": "x"})
        self.assertEqual(steps(n(5))["steps"], {"rule": "ConstantRule", "integrand": "5", "result": "5x"})

    def test_csc_cot_comes_with_its_constant(self):
        tree = steps("(csc(%s) * cot(%s))" % (X, X))["steps"]
        self.assertEqual(outline(tree), ("ConstantTimesRule", [("CscCotRule", [])]))
        self.assertEqual(tree["constant"], "-1")
        self.assertEqual(tree["result"], "-csc(x)")


class CompoundRules(unittest.TestCase):
    def test_sum_and_constant_multiple(self):
        tree = steps("((%s * (%s ** %s)) + (%s * %s))" % (n(3), X, n(2), n(2), X))["steps"]
        self.assertEqual(outline(tree), ("AddRule", [("ConstantTimesRule", [("PowerRule", [])]),
                                                     ("ConstantTimesRule", [("PowerRule", [])])]))
        self.assertEqual(tree["result"], "x^3 + x^2")
        self.assertEqual([p["constant"] for p in tree["parts"]], ["3", "2"])
        self.assertEqual(tree["parts"][0]["other"], "x^2")

    def test_substitution_names_u_and_its_function(self):
        tree = steps("((%s * %s) * cos((%s ** %s)))" % (n(2), X, X, n(2)))["steps"]
        nodes = []

        def walk(node):
            nodes.append(node)
            for part in node.get("parts", []):
                walk(part)
        walk(tree)
        u_rules = [node for node in nodes if node["rule"] == "URule"]
        self.assertTrue(u_rules)
        self.assertEqual(u_rules[0]["u_func"], "x^2")
        self.assertNotIn("constant", u_rules[0])
        self.assertIn("CosRule", [node["rule"] for node in nodes])
        inner = [node["integrand"] for node in nodes if node["rule"] == "CosRule"]
        self.assertEqual(inner, ["cos(u)"])
        self.assertNotIn("_u", str(tree))
        self.assertEqual(tree["result"], "sin(x^2)")

    def test_integration_by_parts(self):
        tree = steps("(%s * exp(%s))" % (X, X))["steps"]
        self.assertEqual(tree["rule"], "PartsRule")
        self.assertEqual((tree["u"], tree["dv"]), ("x", "e^x"))
        self.assertEqual(tree["result"], "x*e^x - e^x")
        self.assertEqual([p["rule"] for p in tree["parts"]], ["ExpRule", "ExpRule"])

    def test_cyclic_parts_give_each_part_an_integrand(self):
        tree = steps("(exp(%s) * sin(%s))" % (X, X))["steps"]
        self.assertEqual(tree["rule"], "CyclicPartsRule")
        self.assertEqual(tree["coefficient"], "-1")
        self.assertEqual([p["rule"] for p in tree["parts"]], ["PartsRule", "PartsRule"])
        self.assertEqual([p["integrand"] for p in tree["parts"]], ["e^x*sin(x)", "e^x*cos(x)"])
        self.assertNotIn("result", tree["parts"][0])

    def test_rewrite(self):
        tree = steps("(((%s ** %s) + %s) ** %s)" % (X, n(2), n(3), n(2)))["steps"]
        self.assertEqual(tree["rule"], "RewriteRule")
        self.assertEqual(tree["rewritten"], "x^4 + 6x^2 + 9")
        self.assertEqual(tree["parts"][0]["rule"], "AddRule")


class Requests(unittest.TestCase):
    def test_bounds_only_with_two_limits(self):
        self.assertEqual(steps(X, n(0), n(1))["bounds"], ["0", "1"])
        self.assertEqual(steps(X, n(0), "pi")["bounds"], ["0", "pi"])
        self.assertNotIn("bounds", steps(X, n(0)))
        self.assertNotIn("bounds", steps(X))

    def test_leftovers_of_an_interrupted_integration_do_not_stick(self):
        manual = step_rules.manual
        if not hasattr(manual, "_integral_cache") or not hasattr(manual, "_cache_dummy"):
            self.skipTest("this SymPy keeps no integrand cache")
        # what an exception in the middle of integral_steps leaves behind
        manual._integral_cache[sympy.cos(manual._cache_dummy)] = None
        self.assertEqual(steps("cos(%s)" % X)["steps"]["rule"], "CosRule")

    def test_unknown_method_is_refused(self):
        self.assertEqual(call("integral_steps", "(exp((%s ** %s)) * sin(%s))" % (X, n(2), X), X),
                         {"ok": False, "error": "No step-by-step method found for this integral"})

    def test_messages_use_the_name_integrate(self):
        self.assertEqual(call("integral_steps", n(5)),
                         {"ok": False, "error": "integrate needs an expression with a variable, like integrate(x^2, x)"})
        self.assertEqual(call("integral_steps"), {"ok": False, "error": "integrate needs an expression"})


class TreeBuilding(unittest.TestCase):
    @staticmethod
    def chain(length):
        x = sympy.Symbol("x")
        node = step_rules.StepRule("PowerRule", x, x, [], lambda: x**2 / 2)
        for _ in range(length - 1):
            node = step_rules.StepRule("RewriteRule", x, x, [("rewritten", x), ("substep", node)], lambda: x**2 / 2)
        return node

    def test_two_hundred_steps_is_the_limit(self):
        algebra_service._rule_tree(self.chain(200), [200])
        with self.assertRaisesRegex(algebra_service.CasError, "^These steps are too long to show$"):
            algebra_service._rule_tree(self.chain(201), [200])

    def test_fields_other_than_rules_and_expressions_are_left_out(self):
        x = sympy.Symbol("x")
        rule = step_rules.StepRule("TestRule", x, x, [
            ("flag", True), ("restriction", sympy.true), ("n", 3), ("label", "k"), ("nothing", None),
            ("coeffs", [x, 1]), ("pairs", [(1, 2)]), ("a", x + 1)], lambda: 1 / x)
        self.assertEqual(algebra_service._rule_tree(rule, [10]),
                         {"rule": "TestRule", "integrand": "x", "result": "1/x", "n": "3", "label": "k",
                          "a": "x + 1"})

    def test_result_left_out_when_it_cannot_be_printed(self):
        x = sympy.Symbol("x")
        rule = step_rules.StepRule("TestRule", x, x, [], lambda: sympy.zoo)
        self.assertEqual(algebra_service._rule_tree(rule, [10]), {"rule": "TestRule", "integrand": "x"})

    def test_only_the_standalone_u_is_renamed(self):
        self.assertEqual(algebra_service._rename_u({"a": ["_u + x_u + _u2", "_u^2"]}),
                         {"a": ["u + x_u + _u2", "u^2"]})


class NewerRuleClasses(unittest.TestCase):
    """Later SymPy versions build dataclass rules; the adapter reads them too."""

    def test_dataclass_rules_keep_their_names_and_field_order(self):
        @dataclasses.dataclass
        class SinRule:
            integrand: object
            variable: object

            def eval(self):
                return -sympy.cos(self.variable)

            def contains_dont_know(self):
                return False

        @dataclasses.dataclass
        class ConstantTimesRule:
            integrand: object
            variable: object
            constant: object
            other: object
            substep: object

            def eval(self):
                return self.constant * self.substep.eval()

            def contains_dont_know(self):
                return self.substep.contains_dont_know()

        x = sympy.Symbol("x")
        rule = ConstantTimesRule(3 * sympy.sin(x), x, 3, sympy.sin(x), SinRule(sympy.sin(x), x))
        self.assertFalse(step_rules.contains_unknown(rule))
        tree = algebra_service._rule_tree(step_rules.adapt(rule), [10])
        self.assertEqual(tree, {"rule": "ConstantTimesRule", "integrand": "3sin(x)", "result": "-3cos(x)",
                                "constant": "3", "other": "sin(x)",
                                "parts": [{"rule": "SinRule", "integrand": "sin(x)", "result": "-cos(x)"}]})


if __name__ == "__main__":
    unittest.main()
