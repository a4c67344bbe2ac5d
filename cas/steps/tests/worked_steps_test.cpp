// The derivative and equation steps: the rule at each node, the results as
// texts, and every branch of the equation solver.
#include "cas/steps/derivative_steps.h"
#include "cas/steps/equation_steps.h"
#include "cas/steps/exact_steps_error.h"

#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>

using namespace cas::steps;
using engine::parseExpression;
using engine::treeToText;

namespace {

// Lists the rules parent first, with one > per level. For sin(x^2) this gives "function >power".
std::string rulesOf(const DerivativeStep& s) {
    std::string out;
    for (const FlatStep& f : flattenSteps(s)) {
        if (!out.empty()) out += ' ';
        out += std::string(f.depth, '>') + std::string(derivativeRuleName(f.step->rule));
    }
    return out;
}

// Prints each step as its rule, its equations separated by |, its value in square brackets and its
// TeX in braces. One string per equation thus pins the order of steps as well as their contents.
std::string shown(const EquationResult& r) {
    std::string out;
    for (const EquationStep& s : r.steps) {
        out += equationRuleName(s.rule);
        for (size_t k = 0; k < s.eqs.size(); ++k) out += (k ? " | " : " ") + treeToText(s.eqs[k]);
        if (s.value) out += " [" + treeToText(s.value) + "]";
        if (s.tex) out += " {" + *s.tex + "}";
        out += "; ";
    }
    // Three endings are kept apart: "all" for an identity, "unsolved" when there is no solution
    // list, and "=" followed by the roots. A bare "=" means solved with no solutions. The identity
    // is tested first, since it need not have a list.
    if (r.all) out += "all";
    else if (!r.solutions) out += "unsolved";
    else {
        out += "=";
        for (const auto& root : *r.solutions) out += " " + treeToText(root);
    }
    return out;
}

// Defaults to real solutions in x.
EquationResult solveTexts(const char* left, const char* right, bool complex = false, const char* x = "x") {
    return solveSteps(parseExpression(left), parseExpression(right), x, complex);
}

} // namespace

// A bare variable gets its own step only at the root: x alone records "variable", but the x inside
// x sin(x) is not listed. Constants below the root are listed. Results are simplified only
// lightly, so x^x keeps its x/x and the quotient keeps x + 1 - x.
TEST(Differentiate, RecordsTheRuleAtEveryNode) {
    struct Case {
        const char* expr;
        const char* rules;
        const char* result;
    } cases[] = {
        {"x^3", "power", "3x^2"},
        {"sin(x^2)", "function >power", "2x*cos(x^2)"},
        {"2^x", "exponentialBase", "2^x*ln(2)"},
        {"x^x", "generalPower", "x^x*(ln(x) + x/x)"},
        {"5", "constant", "0"},
        {"x", "variable", "1"},
        {"-x^2", "negation >power", "-2x"},
        {"x^2 + 3x - 1", "sum >sum >>power >>constantMultiple >constant", "2x + 3"},
        {"x/4", "constantMultiple", "1/4"},
        {"x sin(x)", "product >function", "sin(x) + x*cos(x)"},
        {"x/(x + 1)", "quotient >sum >>constant", "(x + 1 - x)/(x + 1)^2"},
        {"e^(2x)", "exponential >constantMultiple", "2e^(2x)"},
        {"e^x", "exponential", "e^x"},
        {"ln(x)", "function", "1/x"},
        {"(2x + 1)^0.5", "power >sum >>constantMultiple >>constant", "(2x + 1)^(-0.5)"},
        {"x^a", "power", "a*x^(a - 1)"},
        {"atan(x)", "function", "1/(1 + x^2)"},
        {"log(3x)", "function >constantMultiple", "3/(3x*ln(10))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        // The chain factor can vanish in the result: for (2x + 1)^0.5 the product 0.5 * 2 is 1,
        // leaving (2x + 1)^(-0.5).
        DerivativeStep s = differentiate(parseExpression(c.expr), "x");
        EXPECT_EQ(rulesOf(s), c.rules);
        EXPECT_EQ(treeToText(s.result), c.result);
    }
}

TEST(Differentiate, KeepsTheFactorInnerAndFunction) {
    DerivativeStep cube = differentiate(parseExpression("x^3"), "x");
    // What factor holds depends on the rule: the exponent for a power, the multiplier for a
    // constant multiple, so x/5 gives 1/5.
    EXPECT_EQ(treeToText(cube.factor), "3");
    EXPECT_TRUE(cube.sub.empty());
    DerivativeStep chain = differentiate(parseExpression("sin(x^2)"), "x");
    EXPECT_EQ(chain.fn, "sin");
    EXPECT_EQ(treeToText(chain.inner), "x^2");
    // Must hold before the child step is indexed.
    ASSERT_EQ(chain.sub.size(), 1u);
    EXPECT_EQ(chain.sub[0].rule, DerivativeRule::Power);
    DerivativeStep scaled = differentiate(parseExpression("x/5"), "x");
    EXPECT_EQ(treeToText(scaled.factor), "1/5");
    // With t as the variable, x is a constant whose zero derivative disappears from the sum.
    DerivativeStep inT = differentiate(parseExpression("t^2 + x"), "t");
    EXPECT_EQ(treeToText(inT.result), "2t");
}

// A known function name is not enough: sin with two arguments is refused with the same reason as
// an absolute value or a factorial.
TEST(Differentiate, RefusesWhatNoRuleCovers) {
    for (const char* expr : {"sin(x, y)", "|x|", "f'(x)", "x!", "floor(x)", "max(x, 1)"}) {
        SCOPED_TRACE(expr);
        try {
            differentiate(parseExpression(expr), "x");
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining expressions are still tried.
            ADD_FAILURE() << "no failure";
        } catch (const ExactStepsError& e) {
            EXPECT_STREQ(e.what(), kNoDerivativeRule);
        }
    }
    // Without the variable everything is a constant, whatever it holds.
    EXPECT_EQ(differentiate(parseExpression("|y|"), "x").rule, DerivativeRule::Constant);
}

// Linear equations go straight to isolate and divide, and either is skipped when it has nothing to
// do: x + 1 = 3 needs no division. Other polynomials with a non-zero right side are first
// collected on the left. A common power of x is taken out early, and a cubic loses one rational
// root before its quadratic is solved.
TEST(SolveSteps, EveryBranch) {
    struct Case {
        const char* left;
        const char* right;
        // Switches the same equation between endings: x^2 + 1 = 0 stops at noReal or gives -i and
        // i. For x^4 = 16 the real case lists -2 and 2, while the complex case stays unsolved,
        // since those two are not all four roots.
        bool complex;
        // Quadratics without a linear term use squareRoot even when the roots are rational, as in
        // x^2 = 4. Otherwise factoring is used for rational roots and the formula for the rest:
        // x^2 - 2x - 1 has discriminant 4 + 4 = 8, so x = (2 ± sqrt(8))/2 = 1 ± sqrt(2). A noReal
        // step ends only its own factor: x^3 - 2x^2 + 2x - 4 still reports x = 2.
        const char* steps;
    } cases[] = {
        {"2x + 3", "7", false, "given 2x + 3 = 7; isolate 2x = 4; divide x = 2 [2]; solutions x = 2; = 2"},
        {"2x", "4", false, "given 2x = 4; divide x = 2 [2]; solutions x = 2; = 2"},
        {"x + 1", "3", false, "given x + 1 = 3; isolate x = 2; solutions x = 2; = 2"},
        {"x^2 - 5x + 6", "0", false,
         "given x^2 - 5x + 6 = 0; factor (x - 2)(x - 3) = 0; zeroProduct x - 2 = 0 | x - 3 = 0; "
         "solutions x = 2 | x = 3; = 2 3"},
        {"x^2 + 1", "0", false, "given x^2 + 1 = 0; squareRoot x^2 = -1; noReal; ="},
        {"x^2 + 1", "0", true, "given x^2 + 1 = 0; squareRoot x^2 = -1; solutions x = -i | x = i; = -i i"},
        {"x^2 + x + 1", "0", false,
         "given x^2 + x + 1 = 0; formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}; discriminant [-3]; noReal "
         "[-3]; ="},
        {"x^2 + x + 1", "0", true,
         "given x^2 + x + 1 = 0; formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}; discriminant [-3]; "
         "formulaValues {x=\\frac{-1\\pm\\sqrt{-3}}{2}}; complexRoots; "
         "solutions x = -1/2 - sqrt(3)/2*i | x = -1/2 + sqrt(3)/2*i; = -1/2 - sqrt(3)/2*i -1/2 + "
         "sqrt(3)/2*i"},
        {"x^3 - 6x^2 + 11x - 6", "0", false,
         "given x^3 - 6x^2 + 11x - 6 = 0; rationalRoot (x - 1)(x^2 - 5x + 6) = 0 [1]; "
         "factor (x - 2)(x - 3) = 0; zeroProduct x - 2 = 0 | x - 3 = 0; solutions x = 1 | x = 2 | x = 3; = 1 "
         "2 3"},
        {"x + 1", "x + 1", false, "given x + 1 = x + 1; collect 0 = 0; identity; all"},
        {"x + 1", "x + 2", false, "given x + 1 = x + 2; collect -1 = 0; contradiction; ="},
        {"x^2", "4", false,
         "given x^2 = 4; collect x^2 - 4 = 0; squareRoot x^2 = 4; solutions x = -2 | x = 2; = -2 2"},
        {"x^2", "8", false,
         "given x^2 = 8; collect x^2 - 8 = 0; squareRoot x^2 = 8; solutions x = -2sqrt(2) | x = 2sqrt(2); "
         "= -2sqrt(2) 2sqrt(2)"},
        {"x^3 + 2x^2", "0", false,
         "given x^3 + 2x^2 = 0; factorOut x^2*(x + 2) = 0 [x^2]; zeroProduct x^2 = 0 | x + 2 = 0; "
         "solutions x = 0 | x = -2; = 0 -2"},
        {"3x^2", "0", false, "given 3x^2 = 0; solutions x = 0; = 0"},
        {"x^2 - 2x + 1", "0", false, "given x^2 - 2x + 1 = 0; factor (x - 1)^2 = 0; solutions x = 1; = 1"},
        {"-2x^2 + 3x - 1", "0", false,
         "given -2*x^2 + 3x - 1 = 0; factor -(x - 1)(2x - 1) = 0; zeroProduct x - 1 = 0 | 2x - 1 = 0; "
         "solutions x = 1 | x = 1/2; = 1 1/2"},
        {"x^2 - 2x - 1", "0", false,
         "given x^2 - 2x - 1 = 0; formula {x=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}}; discriminant [8]; "
         "formulaValues {x=\\frac{2\\pm\\sqrt{8}}{2}}; solutions x = 1 - sqrt(2) | x = 1 + sqrt(2); "
         "= 1 - sqrt(2) 1 + sqrt(2)"},
        {"x^3", "-8", false,
         "given x^3 = -8; collect x^3 + 8 = 0; nthRoot x^3 = -8 [3]; solutions x = -2; = -2"},
        {"x^3 - 2x^2 + 2x - 4", "0", false,
         "given x^3 - 2x^2 + 2x - 4 = 0; rationalRoot (x - 2)(x^2 + 2) = 0 [2]; squareRoot x^2 = -2; noReal; "
         "solutions x = 2; = 2"},
        {"x^3", "2", false,
         "given x^3 = 2; collect x^3 - 2 = 0; nthRoot x^3 = 2 [3]; solutions x = cbrt(2); = cbrt(2)"},
        {"x^4", "16", false,
         "given x^4 = 16; collect x^4 - 16 = 0; nthRoot x^4 = 16 [4]; solutions x = -2 | x = 2; = -2 2"},
        {"x^4", "-1", false, "given x^4 = -1; collect x^4 + 1 = 0; nthRoot x^4 = -1 [4]; ="},
        {"x^4", "16", true, "given x^4 = 16; collect x^4 - 16 = 0; nthRoot x^4 = 16 [4]; unsolved; unsolved"},
        {"x^5", "-3", false,
         "given x^5 = -3; collect x^5 + 3 = 0; nthRoot x^5 = -3 [5]; solutions x = -3^(1/5); = -3^(1/5)"},
        {"x^4 + x + 1", "0", false, "given x^4 + x + 1 = 0; unsolved; unsolved"},
        {"sin(x)", "0", false, "given sin(x) = 0; unsolved; unsolved"},
        {"x/2 + 1/3", "0", false,
         "given x/2 + 1/3 = 0; isolate 1/2*x = -1/3; divide x = -2/3 [1/2]; solutions x = -2/3; = -2/3"},
    };
    for (const auto& c : cases) {
        // Names the equation and the mode in a failure message, since some equations appear once
        // for each mode.
        SCOPED_TRACE(std::string(c.left) + " = " + c.right + (c.complex ? " (complex)" : ""));
        EXPECT_EQ(shown(solveTexts(c.left, c.right, c.complex)), c.steps);
    }
}

// The chosen name has to reach the equations, the factor taken out and the left side of the
// formula, while a, b and c in the formula stay fixed letters.
TEST(SolveSteps, NamesTheVariableItSolvesFor) {
    EXPECT_EQ(shown(solveTexts("t^2 + t", "0", false, "t")),
              "given t^2 + t = 0; factorOut t*(t + 1) = 0 [t]; zeroProduct t = 0 | t + 1 = 0; "
              "solutions t = 0 | t = -1; = 0 -1");
    // Step 0 is the given equation. This one has no rational roots, so step 1 is the formula, the
    // step that carries TeX.
    EXPECT_EQ(*solveTexts("t^2 + t + 1", "0", false, "t").steps[1].tex,
              "t=\\frac{-b\\pm\\sqrt{b^{2}-4ac}}{2a}");
}

TEST(SolveSteps, NumbersBeyondTheExactRangeRefuse) {
    // The coefficients fit in 64 bits, but b^2 is 1.6 * 10^19, above the signed maximum of about
    // 9.2 * 10^18. The first and last coefficients are consecutive integers, so no common factor
    // can shrink them. The refusal leaves solveSteps as an exception, not as an "unsolved" step.
    EXPECT_THROW(solveTexts("4000000000x^2 + 4000000000x + 4000000001", "0"), ExactStepsError);
}
