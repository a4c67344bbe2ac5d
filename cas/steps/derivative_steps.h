// A rule-based differentiator that keeps a record of the rule used at every
// node, for the worked steps under a line and for the drills' answers. It
// works in radians on the calculator's own trees.
#pragma once

#include "engine/syntax/node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cas::steps {

enum class DerivativeRule {
    Constant,
    Variable,
    Negation,
    Sum,
    ConstantMultiple,
    Product,
    Quotient,
    Power,
    Exponential,
    ExponentialBase,
    GeneralPower,
    Function,
};

std::string_view derivativeRuleName(DerivativeRule rule); // "constant", "constantMultiple", ...

struct DerivativeStep {
    engine::NodePtr expr; // the tree differentiated
    DerivativeRule rule = DerivativeRule::Constant;
    engine::NodePtr result; // its derivative, simplified
    std::vector<DerivativeStep> sub;
    engine::NodePtr factor; // the constant factor or the exponent, or null
    engine::NodePtr inner;  // the inside of a chain rule, or null
    std::string fn;         // the function's name for Function
};

// Throws ExactStepsError "No step-by-step rule for this expression" for a
// node outside the rules (an unknown function, several arguments, primes,
// a comparison, an absolute value).
DerivativeStep differentiate(const engine::NodePtr& tree, std::string_view x);

// f'(u) of a function in the table, before the chain factor; null when the
// function is not in it (asin, acos and atan are read as arcsin, ...).
engine::NodePtr functionDerivative(std::string_view fn, const engine::NodePtr& u);

struct FlatStep {
    const DerivativeStep* step;
    int depth;
};
// The step, then its sub-steps at depth + 1, in order, leaving out sub-steps
// of the `variable` rule. The pointers stay valid while `step` lives.
std::vector<FlatStep> flattenSteps(const DerivativeStep& step, int depth = 0);

} // namespace cas::steps
