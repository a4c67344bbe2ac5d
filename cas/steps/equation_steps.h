// A polynomial equation solver that records each move (collect, isolate,
// factor, the formula, roots), for the worked steps under a solve line and
// for the drills. Roots are written exactly: fractions, radicals, i.
#pragma once

#include "engine/syntax/node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cas::steps {

enum class EquationRule {
    Given,
    Collect,
    Isolate,
    Divide,
    Identity,
    Contradiction,
    FactorOut,
    ZeroProduct,
    SquareRoot,
    NthRoot,
    Formula,
    Discriminant,
    FormulaValues,
    NoReal,
    ComplexRoots,
    Factor,
    RationalRoot,
    Solutions,
    Unsolved,
};

std::string_view equationRuleName(EquationRule rule); // "given", "factorOut", ...

struct EquationStep {
    EquationRule rule = EquationRule::Given;
    engine::NodeList eqs;           // `=` relations, possibly none
    engine::NodePtr value;          // shown in the step's sentence, or null
    std::optional<std::string> tex; // a TeX line (the formula)
};

struct EquationResult {
    std::vector<EquationStep> steps;
    std::optional<engine::NodeList> solutions; // nothing when unsolved
    bool all = false;                          // every number is a solution
};

// Never fails on an equation it can't handle (that ends in `unsolved`);
// numbers beyond the exact range throw ExactStepsError.
EquationResult solveSteps(const engine::NodePtr& left, const engine::NodePtr& right, std::string_view x,
                          bool complex = false);

} // namespace cas::steps
