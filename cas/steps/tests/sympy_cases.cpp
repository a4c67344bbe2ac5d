// Prints generated derivative and equation cases with every step as SymPy
// source (JSON Lines), for check_with_sympy.py to compare each step with
// SymPy's own derivative and solutions. The seed is fixed: the same cases
// every run, so a failure can be reproduced.
#include "cas/core/sympy_source.h"
#include "cas/steps/derivative_steps.h"
#include "cas/steps/equation_steps.h"
#include "cas/steps/exact_rational.h"
#include "cas/steps/exact_steps_error.h"
#include "cas/steps/tree_helpers.h"

#include "engine/syntax/tree_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

using namespace cas::steps;
using engine::makeNum;
using engine::NodePtr;

namespace {

// A small generator of its own: the standard distributions differ between
// libraries, and the cases must be the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // Advances a linear congruential generator, whose unsigned arithmetic wraps modulo 2^64. The
    // low bits of such a generator repeat quickly, so the upper 31 are used. n must be positive.
    int below(int n) {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((m_state >> 33) % static_cast<std::uint64_t>(n));
    }
    // Both ends are included: between(1, 9) is 1 + below(9).
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t m_state;
};

// Used for every conversion to source, including the equation cases solved with complex numbers.
const engine::EngineSettings kReal{};

std::string source(const NodePtr& tree) { return cas::toSympySource(tree, kReal, "diff"); }

// Never yields zero, so dividing by a drawn number is always defined. A negative value is a
// negation node around a positive number.
NodePtr number(Random& r) {
    switch (r.below(5)) {
    case 0: return makeNum(0.5);
    case 1: return neg(makeNum(r.between(1, 5)));
    default: return makeNum(r.between(1, 9));
    }
}

// The list holds 20 names, and expression draws its index with below(20); the two have to change
// together.
const char* const kFunctions[] = {"sin",  "cos",  "tan",  "sec",  "csc",    "cot",    "ln",
                                  "log",  "exp",  "sqrt", "cbrt", "arcsin", "arccos", "arctan",
                                  "sinh", "cosh", "tanh", "asin", "acos",   "atan"};

// Builds a random tree at most depth operators deep, apart from the small fixed exponents added
// below. A leaf is x in six draws of ten, a number in two, and a or pi in one each. Each draw
// advances the shared generator, so adding or moving one changes the cases that follow.
NodePtr expression(Random& r, int depth) {
    NodePtr x = name("x");
    if (depth == 0) {
        int k = r.below(10);
        if (k < 6) return x;
        if (k < 8) return number(r);
        return k == 8 ? name("a") : name("pi");
    }
    auto inner = [&] { return expression(r, depth - 1); };
    // a - a and a/a would be constants only by accident: SymPy folds them
    // before differentiating, which tells nothing about the steps.
    auto other = [&](const NodePtr& a) {
        // Draws again until the second operand differs from the first.
        NodePtr b = inner();
        while (engine::sameTree(a, b)) b = inner();
        return b;
    };
    NodePtr a = inner();
    switch (r.below(12)) {
    case 0: return neg(a);
    case 1: return add(a, inner());
    case 2: return sub(a, other(a));
    case 3:
    case 4: return mul(a, inner());
    // A numeric divisor leads to the constant multiple rule, a divisor containing x to the
    // quotient rule.
    case 5: return div(a, r.chance(40) ? number(r) : other(a));
    case 6: {
        NodePtr exponent = r.chance(70) ? number(r) : r.chance(50) ? name("a") : div(makeNum(1), makeNum(3));
        return pow(a, exponent);
    }
    // Covers constant bases, with e and a number from 2 to 5 kept apart because they use different
    // rules.
    case 7: return pow(r.chance(50) ? name("e") : makeNum(r.between(2, 5)), a);
    // The variable stands in both base and exponent, which neither the power nor the exponential
    // rule handles.
    case 8: return pow(x, r.chance(50) ? x : add(x, makeNum(1)));
    default: return call(kFunctions[r.below(20)], a);
    }
}

// Writes a step before its children. Each entry pairs an expression with its own derivative, so it
// can be checked without the others.
void collectSteps(const DerivativeStep& s, nlohmann::json& out) {
    out.push_back({{"rule", derivativeRuleName(s.rule)},
                   {"expr", source(s.expr)},
                   {"result", source(s.result)},
                   {"text", engine::treeToText(s.expr) + " -> " + engine::treeToText(s.result)}});
    for (const DerivativeStep& child : s.sub) collectSteps(child, out);
}

NodePtr n(int v) { return numberTree(v); }

// (q x - p) for a small root p/q, written as typed: 2x - 3, x + 4.
NodePtr linearFactor(Random& r) {
    int q = r.chance(70) ? 1 : r.between(2, 3);
    int p = r.between(-6, 6);
    NodePtr qx = q == 1 ? name("x") : mul(n(q), name("x"));
    // The sign goes into the operator: p = -4 gives x + 4, not x - -4.
    return p < 0 ? add(qx, n(-p)) : sub(qx, n(p));
}

// A null power marks the constant term. A coefficient of 1 is left out, while -1 is written as a
// factor.
NodePtr term(int c, int k) {
    NodePtr power = k == 0 ? nullptr : k == 1 ? name("x") : pow(name("x"), n(k));
    if (!power) return n(c);
    return c == 1 ? power : mul(n(c), power);
}

// c_k x^k + ... + c_0 with the given coefficients (highest first).
NodePtr polynomialTree(const std::vector<int>& highFirst) {
    NodePtr out;
    int k = static_cast<int>(highFirst.size()) - 1;
    for (int c : highFirst) {
        if (c != 0) {
            NodePtr t = term(c, k);
            out = out ? add(out, t) : t;
        }
        // Counts down for zero coefficients too, or later terms would get the wrong power: {3, 0,
        // -2} gives 3x^2 + -2.
        --k;
    }
    return out ? out : n(0);
}

// The range must contain a value other than zero, or the loop never ends.
int nonZero(Random& r, int lo, int hi) {
    int v = 0;
    while (v == 0) v = r.between(lo, hi);
    return v;
}

// Each case aims at a different branch of the solver, and leading coefficients are non-zero so
// that the intended degree is kept.
std::pair<NodePtr, NodePtr> equationCase(Random& r) {
    switch (r.below(9)) {
    case 0: {
        // Equal coefficients make x cancel, leaving an identity or a contradiction.
        int a = nonZero(r, -5, 5), c = r.chance(20) ? a : r.between(-5, 5);
        return {add(mul(n(a), name("x")), n(r.between(-9, 9))),
                add(mul(n(c), name("x")), n(r.between(-9, 9)))};
    }
    case 1: {
        NodePtr f = mul(linearFactor(r), linearFactor(r));
        int a = nonZero(r, -3, 3);
        return {a == 1 ? f : mul(n(a), f), n(r.chance(70) ? 0 : r.between(-5, 5))};
    }
    case 2:
        return {polynomialTree({nonZero(r, -4, 4), r.between(-9, 9), r.between(-9, 9)}),
                n(r.chance(70) ? 0 : r.between(-9, 9))};
    case 3:
        // The linear factor guarantees a rational root for the cubic.
        return {mul(linearFactor(r), polynomialTree({nonZero(r, -3, 3), r.between(-6, 6), r.between(-6, 6)})),
                n(0)};
    case 4: {
        int k = r.between(2, 5);
        // For k = 2, 3 and 4 the magnitudes 9, 8 and 16 are perfect powers. With the negative
        // sign, only the cube has a real root.
        int t = r.chance(40) ? (r.chance(50) ? 1 : -1) * (k == 2 ? 9 : k == 3 ? 8 : 16) : r.between(-20, 20);
        return {pow(name("x"), n(k)), n(t)};
    }
    case 5: {
        NodePtr s = r.chance(50) ? name("x") : pow(name("x"), n(r.between(2, 3)));
        // The constant coefficient is non-zero, so the power of x that can be taken out is exactly
        // s.
        return {mul(s, polynomialTree({nonZero(r, -3, 3), r.between(-6, 6), nonZero(r, -6, 6)})), n(0)};
    }
    case 6:
        return {polynomialTree({nonZero(r, -3, 3), r.between(-5, 5), r.between(-5, 5), r.between(-5, 5),
                                r.between(-5, 5)}),
                n(0)};
    case 7: {
        int a = nonZero(r, -4, 4), b = r.between(-5, 5);
        NodePtr left = mul(n(a), add(name("x"), n(b)));
        // With a = 2 and b = 3 the left side is 2(x + 3), and the right is 2x + 6, an identity, or
        // 2x + 7, a contradiction.
        return {left, add(mul(n(a), name("x")), n(a * b + (r.chance(50) ? 0 : 1)))};
    }
    default: {
        NodePtr left = add(div(name("x"), n(r.between(2, 5))), div(n(1), n(r.between(2, 5))));
        NodePtr right = r.chance(50) ? div(mul(n(r.between(1, 3)), name("x")), n(4))
                                     : mul(div(n(1), n(2)), pow(name("x"), n(2)));
        return {left, right};
    }
    }
}

nlohmann::json equationJson(const EquationResult& result) {
    nlohmann::json steps = nlohmann::json::array();
    for (const EquationStep& s : result.steps) {
        nlohmann::json eqs = nlohmann::json::array();
        for (const NodePtr& eq : s.eqs) {
            // Every entry of eqs has to be a relation, because the pointer is used directly.
            const auto* rel = eq->as<engine::RelNode>();
            eqs.push_back({source(rel->left), source(rel->right), engine::treeToText(eq)});
        }
        nlohmann::json step{{"rule", equationRuleName(s.rule)}, {"eqs", eqs}};
        if (s.value) step["value"] = source(s.value);
        steps.push_back(step);
    }
    nlohmann::json out{{"steps", steps}, {"all", result.all}};
    // An empty array means the equation has no solutions; null means the list was not determined,
    // and "all" marks an identity.
    if (result.solutions) {
        nlohmann::json roots = nlohmann::json::array();
        for (const NodePtr& root : *result.solutions) roots.push_back(source(root));
        out["solutions"] = roots;
    } else {
        out["solutions"] = nullptr;
    }
    return out;
}

} // namespace

// sympy_cases derivatives|equations [COUNT]
int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "derivatives";
    const int count = argc > 2 ? std::stoi(argv[2]) : 300;
    // Any kind other than "derivatives" produces equations.
    Random r(kind == "derivatives" ? 20270105 : 5011);
    for (int k = 0; k < count; ++k) {
        nlohmann::json line;
        try {
            if (kind == "derivatives") {
                NodePtr e = expression(r, r.between(1, 3));
                // Filled before the steps are computed, so an exception still leaves the
                // expression beside the error.
                line = {{"text", engine::treeToText(e)}, {"expr", source(e)}};
                nlohmann::json steps = nlohmann::json::array();
                collectSteps(differentiate(e, "x"), steps);
                line["steps"] = steps;
            } else {
                auto [left, right] = equationCase(r);
                // All draws for a case are finished before the solver runs, so an exception there
                // does not shift later cases.
                bool complex = r.chance(30);
                line = {{"text", engine::treeToText(engine::makeRel(engine::RelOp::Eq, left, right))},
                        {"left", source(left)},
                        {"right", source(right)},
                        {"complex", complex}};
                line.update(equationJson(solveSteps(left, right, "x", complex)));
            }
        } catch (const ExactStepsError& e) {
            line["error"] = e.what(); // the checker counts this as a failure
        }
        // dump without an indent writes no line breaks, which keeps one record per line.
        std::cout << line.dump() << "\n";
    }
    return 0;
}
