# Gives the manual integrator's rule tree one shape whatever the SymPy version:
# SymPy up to 1.11 builds namedtuples (TrigRule with a func text, context and
# symbol fields), later versions build dataclasses (SinRule, integrand, variable).
"""Version-neutral view of ``sympy.integrals.manualintegrate`` rule trees."""

import dataclasses

import sympy.integrals.manualintegrate as manual


class StepRule:
    """One integration rule: its method name, integrand, variable and the
    method's own fields in order (child rules adapted in turn)."""

    __slots__ = ("name", "integrand", "variable", "fields", "_evaluate")

    def __init__(self, name, integrand, variable, fields, evaluate):
        self.name = name
        self.integrand = integrand
        self.variable = variable
        self.fields = fields
        self._evaluate = evaluate

    def evaluate(self):
        """The antiderivative this rule reaches (may raise)."""
        return self._evaluate()


# 1.11 folds six basic trig integrals and two hyperbolic ones into one rule
# named by a func text; the steps display knows them by the later class names.
_TRIG_NAMES = {
    "sin": "SinRule",
    "cos": "CosRule",
    "sec*tan": "SecTanRule",
    "csc*cot": "CscCotRule",
    "sec**2": "Sec2Rule",
    "csc**2": "Csc2Rule",
}
_HYPERBOLIC_NAMES = {"sinh": "SinhRule", "cosh": "CoshRule"}

# Fields that 1.11 carries but later versions dropped or renamed.
_DROPPED_FIELDS = {
    "ConstantRule": {"constant"},  # the integrand itself
    "URule": {"constant"},  # already a ConstantTimesRule inside the substep
}
_RENAMED_FIELDS = {"ReciprocalRule": {"func": "base"}}


def _is_namedtuple_rule(rule):
    return isinstance(rule, tuple) and hasattr(rule, "_fields") and "context" in rule._fields


def _is_dataclass_rule(rule):
    return dataclasses.is_dataclass(rule) and not isinstance(rule, type) and hasattr(rule, "integrand")


def is_rule(value):
    return _is_namedtuple_rule(value) or _is_dataclass_rule(value)


def _adapt_value(value):
    if is_rule(value):
        return adapt(value)
    if isinstance(value, list) and value and all(is_rule(v) for v in value):
        return [adapt(v) for v in value]
    return value


def adapt(rule):
    """Turns a SymPy rule of either generation into a StepRule tree."""
    if _is_dataclass_rule(rule):
        fields = [(f.name, _adapt_value(getattr(rule, f.name)))
                  for f in dataclasses.fields(rule)
                  if f.name not in ("integrand", "variable")]
        return StepRule(type(rule).__name__, rule.integrand, rule.variable, fields, rule.eval)

    name = type(rule).__name__
    values = rule._asdict()
    integrand = values.pop("context")
    variable = values.pop("symbol")
    if name == "TrigRule":
        name = _TRIG_NAMES.get(values["func"], name)
        values = {} if name != "TrigRule" else values
    elif name == "HyperbolicRule":
        name = _HYPERBOLIC_NAMES.get(values["func"], name)
        values = {} if name != "HyperbolicRule" else values
    dropped = _DROPPED_FIELDS.get(name, ())
    renamed = _RENAMED_FIELDS.get(name, {})
    fields = [(renamed.get(k, k), _adapt_value(v)) for k, v in values.items() if k not in dropped]
    return StepRule(name, integrand, variable, fields, lambda: manual._manualintegrate(rule))


def contains_unknown(rule):
    """True when the rule, or any rule inside it, is DontKnowRule."""
    if _is_dataclass_rule(rule):
        return rule.contains_dont_know()
    return manual.contains_dont_know(rule)


def reset_caches():
    """Empties the manual integrator's module caches.

    They are meant to live for one top-level integration only: an exception
    inside one leaves entries behind (1.11 then answers DontKnowRule for that
    integrand for the rest of the process), and the parts-rule counter is only
    cleared by manualintegrate itself.
    """
    for name in ("_integral_cache", "_parts_u_cache"):
        cache = getattr(manual, name, None)
        if cache is not None:
            cache.clear()


def integral_steps(integrand, variable):
    """SymPy's rule tree for the integral (raw, not yet adapted)."""
    reset_caches()
    try:
        return manual.integral_steps(integrand, variable)
    finally:
        reset_caches()
