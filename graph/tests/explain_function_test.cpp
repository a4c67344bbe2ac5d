/*
 * Checks the analysis of real functions of x against known answers, from compiled formula to the
 * text shown for each finding. The first test feeds plain numbers to recognise, which turns a
 * double into a short exact form or a rounded decimal. The others compile a formula with fnOf,
 * pass it to explainFunction and compare the fields of the result, with lists joined into one
 * string by the small text helpers. List sizes are asserted before an element is read, so a wrong
 * count ends that test instead of indexing past the end.
 */
#include "graph/explain/explain_function.h"
#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using graph::explainFunction;
using graph::ExplainInterval;
using graph::recognise;
using graph::testing::fnOf;

// Expected values are mpmath's, to 17 digits, so the table does not lean on
// the library's own sqrt or pi.
TEST(Recognise, FindsTheSimplestExactForm) {
    struct Case {
        double value;
        std::string text;
        bool approx;
    };
    // The first and fourth rows are the same number, cut to 11 digits and in full, and both must
    // give sqrt(2)/2. A value with no short form is rounded to four significant digits and marked
    // approx: 12345.678 becomes 12350.
    const std::vector<Case> cases = {
        {0.70710678118, "sqrt(2)/2", false},
        {1.5707963268, "pi/2", false},
        {0.1234567, "0.1235", true},
        {0.70710678118654752, "sqrt(2)/2", false},
        {-2.5980762113533159, "-3sqrt(3)/2", false},
        {-2.0943951023931955, "-2pi/3", false},
        {2.0387113713442839, "3e/4", false},
        {2.2360679774997897, "sqrt(5)", false},
        {1.7638342073763937, "2sqrt(7)/3", false},
        {3.142857142857143, "22/7", false},
        {-0.4166666666666667, "-5/12", false},
        {2.7182818284590452, "e", false},
        {4e-10, "0", false},
        {12345.678, "12350", true},
        {1.0 / 0.0, "inf", false},
        {-1.0 / 0.0, "-inf", false},
    };
    for (const Case& c : cases) {
        graph::Recognised r = recognise(c.value);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_EQ(r.approx, c.approx) << c.value;
    }
    // Recognition also replaces the value. The input is about 7e-12 off, far more than the few
    // units in the last place EXPECT_DOUBLE_EQ allows, so the exact form's own value has to come
    // back.
    EXPECT_DOUBLE_EQ(recognise(0.70710678118).value, 0.70710678118654752);
}

// An end that is not set prints as infinity, and the bracket comes from the closed flag alone: no
// lo, hi 0 and hiClosed give "(-inf, 0]".
std::string intervalText(const ExplainInterval& i) {
    return std::string(i.loClosed ? "[" : "(") + (i.lo ? i.lo->text : "-inf") + ", " +
           (i.hi ? i.hi->text : "inf") + (i.hiClosed ? "]" : ")");
}

// Intervals are joined by one space and an empty list gives "", so one comparison checks the
// count, the order and the ends together.
std::string intervalsText(const std::vector<ExplainInterval>& list) {
    std::string out;
    for (const ExplainInterval& i : list) out += (out.empty() ? "" : " ") + intervalText(i);
    return out;
}

// Compares by text, so an approximate number looks like an exact one here; tests that care check
// approx separately.
std::string numbersText(const std::vector<graph::Recognised>& list) {
    std::string out;
    for (const graph::Recognised& r : list) out += (out.empty() ? "" : " ") + r.text;
    return out;
}

TEST(ExplainFunction, PoleWithHorizontalAsymptote) {
    auto e = explainFunction(fnOf("1/(x - 2)"));
    EXPECT_EQ(numbersText(e.excluded), "2");
    EXPECT_EQ(numbersText(e.vertical), "2");
    EXPECT_FALSE(e.allReals);
    ASSERT_EQ(e.horizontal.size(), 1u);
    EXPECT_EQ(e.horizontal[0].side, graph::AsymptoteSide::Both);
    EXPECT_EQ(e.horizontal[0].y.text, "0");
    // The function falls on both sides of the pole but jumps up across it, so the two intervals
    // must stay apart and leave 2 out of both.
    EXPECT_EQ(intervalsText(e.decreasing), "(-inf, 2) (2, inf)");
    EXPECT_TRUE(e.increasing.empty());
    EXPECT_TRUE(e.xIntercepts.empty());
    ASSERT_TRUE(e.yIntercept);
    EXPECT_EQ(e.yIntercept->text, "-1/2");
    EXPECT_FALSE(e.period);
}

// Away from x = 1 the quotient equals x + 1. The point is therefore excluded from the domain
// without being a vertical asymptote, and the graph still counts as straight with slope 1 and
// intercept 1.
TEST(ExplainFunction, HoleAndSlantAsymptote) {
    auto e = explainFunction(fnOf("(x^2 - 1)/(x - 1)"));
    EXPECT_EQ(numbersText(e.excluded), "1");
    EXPECT_TRUE(e.vertical.empty());
    ASSERT_EQ(e.oblique.size(), 1u);
    EXPECT_EQ(e.oblique[0].side, graph::AsymptoteSide::Both);
    EXPECT_EQ(e.oblique[0].m.text, "1");
    EXPECT_EQ(e.oblique[0].b.text, "1");
    EXPECT_TRUE(e.straight);
}

TEST(ExplainFunction, SineRepeatsAndIsOdd) {
    auto e = explainFunction(fnOf("sin(x)"));
    ASSERT_TRUE(e.period);
    EXPECT_EQ(e.period->text, "2pi");
    EXPECT_EQ(e.symmetry, graph::Symmetry::Odd);
    // A periodic function is described over one period starting at 0: the zero at 2pi belongs to
    // the next one and is not listed, and the minimum appears at 3pi/2, not at -pi/2.
    EXPECT_EQ(numbersText(e.xIntercepts), "0 pi");
    ASSERT_EQ(e.maxima.size(), 1u);
    EXPECT_EQ(e.maxima[0].x.text, "pi/2");
    EXPECT_EQ(e.maxima[0].y.text, "1");
    ASSERT_EQ(e.minima.size(), 1u);
    EXPECT_EQ(e.minima[0].x.text, "3pi/2");
    EXPECT_TRUE(e.allReals);
}

TEST(ExplainFunction, TangentExcludesEveryHalfPi) {
    auto e = explainFunction(fnOf("tan(x)"));
    ASSERT_TRUE(e.period);
    EXPECT_EQ(e.period->text, "pi");
    // The gaps are given as a rule, pi/2 plus multiples of pi, while the vertical list holds just
    // the one inside a single period.
    ASSERT_TRUE(e.excludedEvery);
    EXPECT_EQ(e.excludedEvery->start.text, "pi/2");
    EXPECT_EQ(e.excludedEvery->step.text, "pi");
    EXPECT_EQ(numbersText(e.vertical), "pi/2");
    EXPECT_EQ(e.symmetry, graph::Symmetry::Odd);
}

TEST(ExplainFunction, ParabolaIsEvenWithItsMinimum) {
    auto e = explainFunction(fnOf("x^2"));
    EXPECT_EQ(e.symmetry, graph::Symmetry::Even);
    ASSERT_EQ(e.minima.size(), 1u);
    EXPECT_EQ(e.minima[0].x.text, "0");
    EXPECT_EQ(e.minima[0].y.text, "0");
    // The turning point belongs to both neighbours, so 0 is a closed end of the falling and of the
    // rising interval.
    EXPECT_EQ(intervalsText(e.decreasing), "(-inf, 0]");
    EXPECT_EQ(intervalsText(e.increasing), "[0, inf)");
    EXPECT_EQ(intervalsText(e.concaveUp), "(-inf, inf)");
    EXPECT_TRUE(e.concaveDown.empty());
    EXPECT_TRUE(e.inflections.empty());
}

TEST(ExplainFunction, StraightLine) {
    auto e = explainFunction(fnOf("2x + 1"));
    EXPECT_TRUE(e.straight);
    EXPECT_EQ(intervalsText(e.increasing), "(-inf, inf)");
    // A line is reported as its own oblique asymptote, here with m = 2 and b = 1.
    ASSERT_EQ(e.oblique.size(), 1u);
    EXPECT_EQ(e.oblique[0].m.text, "2");
    EXPECT_EQ(e.oblique[0].b.text, "1");
    EXPECT_EQ(numbersText(e.xIntercepts), "-1/2");
}

TEST(ExplainFunction, SquareRootHasAClosedEnd) {
    auto e = explainFunction(fnOf("sqrt(x)"));
    ASSERT_EQ(e.domain.size(), 1u);
    EXPECT_EQ(intervalText(e.domain[0]), "[0, inf)");
    // The end of the domain is not an excluded point; excluded is for gaps such as poles and
    // holes.
    EXPECT_TRUE(e.excluded.empty());
    EXPECT_EQ(numbersText(e.xIntercepts), "0");
}

TEST(ExplainFunction, CubicInflection) {
    auto e = explainFunction(fnOf("x^3 - 3x"));
    ASSERT_EQ(e.inflections.size(), 1u);
    // The second derivative 6x changes sign at 0, and the first, 3x^2 - 3, is zero at -1, where
    // the value is -1 + 3 = 2.
    EXPECT_EQ(e.inflections[0].x.text, "0");
    ASSERT_EQ(e.maxima.size(), 1u);
    EXPECT_EQ(e.maxima[0].x.text, "-1");
    EXPECT_EQ(e.maxima[0].y.text, "2");
    EXPECT_EQ(intervalsText(e.concaveDown), "(-inf, 0]");
}

// Hard functions still get an answer, quickly, and no made-up period.
TEST(ExplainFunction, BadInputAnswersWithoutAPeriod) {
    for (std::string text : {"sqrt(-1 - x^2)", "3", "sin(1/x)", "x^1000", "floor(1e9 x)", "sin(x^2)"}) {
        // The steady clock cannot be set back during the run, so the measured time is not
        // disturbed by clock changes.
        auto start = std::chrono::steady_clock::now();
        auto e = explainFunction(fnOf(text));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0) << text;
        EXPECT_FALSE(e.period) << text;
        EXPECT_LE(e.xIntercepts.size(), graph::kExplainListCap) << text;
        EXPECT_LE(e.inflections.size(), graph::kExplainListCap) << text;
    }
    // The radicand is negative for every real x, so the domain is empty. A function with no values
    // must not pass as constant or straight.
    auto none = explainFunction(fnOf("sqrt(-1 - x^2)"));
    EXPECT_TRUE(none.domain.empty());
    EXPECT_FALSE(none.yIntercept);
    EXPECT_FALSE(none.constant);
    EXPECT_FALSE(none.straight);
    auto flat = explainFunction(fnOf("3"));
    EXPECT_TRUE(flat.constant);
    EXPECT_TRUE(flat.straight);
    // A constant mirrors itself in the y-axis, yet it is reported without symmetry.
    EXPECT_EQ(flat.symmetry, graph::Symmetry::None);
    auto wavy = explainFunction(fnOf("sin(x^2)"));
    // The count goes past the cap while the loop above holds the list itself to it, so a reader
    // can tell that the list was cut.
    EXPECT_GT(wavy.xInterceptCount, graph::kExplainListCap);
}

TEST(ExplainFunction, FastSineRepeatsToo) {
    auto e = explainFunction(fnOf("sin(100x)"));
    ASSERT_TRUE(e.period);
    // pi/50 needs a denominator beyond 12: shown as an approximation.
    EXPECT_EQ(e.period->text, "0.06283");
    EXPECT_TRUE(e.period->approx);
    // The value keeps its precision although the text is rounded to four digits.
    EXPECT_NEAR(e.period->value, 0.06283185307179586, 1e-9);
}

} // namespace
