// The exact helpers: fractions and their bounds, polynomials read from and
// written to trees, roots, and the shallow simplifier's texts.
#include "cas/steps/exact_rational.h"
#include "cas/steps/exact_steps_error.h"
#include "cas/steps/polynomial.h"
#include "cas/steps/simplify.h"

#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cas::steps;
using engine::parseExpression;
using engine::treeToText;

namespace {

// Runs the callable and returns the message of the ExactStepsError it throws. If nothing is thrown
// the result is an empty string, so a refusal that fails to happen shows up as a mismatch with the
// expected reason. Exceptions of other types pass through and fail the test.
std::string failure(auto&& f) {
    try {
        f();
    } catch (const ExactStepsError& e) {
        return e.what();
    }
    return "";
}

// Compares by printed text, so each check also covers toTree and the tree printer.
std::string text(const ExactRational& q) { return treeToText(q.toTree()); }

} // namespace

// The sign ends up on the numerator and the common factor goes: 6/-4 is divided by 2 and printed
// as -3/2. The sum 2/3 + 1/6 becomes 4/6 + 1/6 = 5/6.
TEST(ExactRational, ReducesAndKeepsTheSignOnTop) {
    EXPECT_EQ(text(ExactRational::make(6, -4)), "-3/2");
    // Zero has a single form, 0/1, whatever denominator it was made with.
    EXPECT_EQ(ExactRational::make(0, -5).den(), 1);
    EXPECT_EQ(text(ExactRational::make(2, 3) + ExactRational::make(1, 6)), "5/6");
    EXPECT_EQ(text(ExactRational::make(2, 3) * ExactRational::make(9, 4)), "3/2");
    EXPECT_EQ(text(ExactRational::make(1, 3) - ExactRational::make(1, 3)), "0");
    // In TeX the minus stands before the fraction, not inside its numerator.
    EXPECT_EQ(ExactRational::make(-7, 3).toTex(), "-\\frac{7}{3}");
    EXPECT_EQ(ExactRational::make(4).toTex(), "4");
}

TEST(ExactRational, RefusesWhatItCannotHoldExactly) {
    const std::int64_t big = std::int64_t{1} << 53;
    EXPECT_EQ(failure([&] { ExactRational::make(big, 1); }), kTooLarge);
    EXPECT_EQ(failure([&] { ExactRational::make(1, 0); }), kDivisionByZero);
    // A default-constructed value is zero, so dividing by it must give the same reason as a zero
    // denominator.
    EXPECT_EQ(failure([] { ExactRational::make(1) / ExactRational(); }), kDivisionByZero);
    const ExactRational half = ExactRational::make(ExactRational::kLimit / 2);
    EXPECT_EQ(failure([&] { half* half; }), kTooLarge);
    EXPECT_EQ(failure([&] { ExactRational::make(ExactRational::kLimit) + ExactRational::make(1); }),
              kTooLarge);
    // The multiplication has to be checked before the result is used: signed overflow is undefined
    // in C++, so a wrapped value could not be detected reliably afterwards.
    EXPECT_EQ(failure([] { checkedMul(std::numeric_limits<std::int64_t>::max(), 2); }), kTooLarge);
    // Large parts that cancel stay exact.
    EXPECT_EQ(
        text(ExactRational::make(1, ExactRational::kLimit) * ExactRational::make(ExactRational::kLimit)),
        "1");
}

// The double 0.1 is not exactly one tenth, yet it has to read as 1/10, and 1.0 / 3.0 as 1/3. A
// number with no short fraction close enough is refused, not approximated.
TEST(ExactRational, FromNumberReadsShortFractionsOnly) {
    EXPECT_EQ(text(ExactRational::fromNumber(0.1)), "1/10");
    EXPECT_EQ(text(ExactRational::fromNumber(-2.5)), "-5/2");
    EXPECT_EQ(text(ExactRational::fromNumber(1.0 / 3.0)), "1/3");
    EXPECT_EQ(text(ExactRational::fromNumber(0.0001)), "1/10000");
    EXPECT_EQ(text(ExactRational::fromNumber(12)), "12");
    for (double irrational : {3.141592653589793, 1.4142135623730951, 2.718281828459045})
        EXPECT_EQ(failure([&] { ExactRational::fromNumber(irrational); }), kNotExact) << irrational;
    // Infinity counts as not exact, while a finite number that is merely huge is reported as too
    // large.
    EXPECT_EQ(failure([] { ExactRational::fromNumber(std::numeric_limits<double>::infinity()); }), kNotExact);
    EXPECT_EQ(failure([] { ExactRational::fromNumber(1e300); }), kTooLarge);
}

// Coefficients come back as exact fractions, so 0.25 is written 1/4, and an exponent such as 1 + 1
// is worked out first. Terms that all cancel leave the zero polynomial, written 0.
TEST(Polynomial, ReadsTreesAndWritesThemBack) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"(x - 2)(x - 3)", "x^2 - 5x + 6"},
        {"-(x^2) + x/2 - 0.25", "-x^2 + 1/2*x - 1/4"},
        {"(x + 1)^12 - (x + 1)^12", "0"},
        {"3", "3"},
        {"2x^3/4", "1/2*x^3"},
        {"x^(1 + 1)", "x^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto p = fromTree(parseExpression(c.in), "x");
        // Stops the whole test on an empty result, because the next line dereferences it.
        ASSERT_TRUE(p);
        EXPECT_EQ(treeToText(toTree(*p, "x")), c.out);
    }
}

// The thirteenth power gets the same reason as negative and fractional exponents, while the test
// above reads a twelfth power: expansion is bounded. A constant such as pi counts as another name,
// just like y.
TEST(Polynomial, SaysWhyATreeIsNotOne) {
    struct Case {
        const char* in;
        const char* why;
    } cases[] = {
        {"(x + 1)^13", kNotWholePower}, {"x^-1", kNotWholePower},   {"x/(x + 1)", kDividingByExpression},
        {"x + y", kOtherName},          {"sin(x)", kNotPolynomial}, {"x^0.5", kNotWholePower},
        {"pi x", kOtherName},           {"x/0", kDivisionByZero},   {"3.14159265358979 x", kNotExact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // readPolynomial throws the reason; fromTree turns the same refusal into an empty result.
        // Both paths are checked for each tree.
        EXPECT_EQ(failure([&] { readPolynomial(parseExpression(c.in), "x"); }), c.why);
        EXPECT_FALSE(fromTree(parseExpression(c.in), "x"));
    }
}

TEST(Polynomial, ArithmeticDivisionAndEvaluation) {
    Polynomial p = *fromTree(parseExpression("x^3 - 6x^2 + 11x - 6"), "x");
    EXPECT_EQ(degree(p), 3);
    // The zero polynomial has degree -1, which sets it apart from a non-zero constant of degree 0.
    EXPECT_EQ(degree(Polynomial{ExactRational()}), -1);
    EXPECT_TRUE(evaluate(p, ExactRational::make(2)).isZero());
    // Dividing out the root 1 gives the coefficients 1, -6 + 1 = -5 and 11 - 5 = 6, with remainder
    // -6 + 6 = 0.
    EXPECT_EQ(treeToText(toTree(divideByRoot(p, ExactRational::make(1)), "x")), "x^2 - 5x + 6");
    // Coefficients are stored lowest power first, so the two trailing zeros are the x and x^2
    // terms and get dropped.
    EXPECT_EQ(trim(Polynomial{ExactRational::make(1), ExactRational(), ExactRational()}).size(), 1u);
}

TEST(Polynomial, RootHelpers) {
    // Both 1 and 1/2 are roots here; the expected value fixes which one is found first.
    EXPECT_EQ(*rationalRoot(*fromTree(parseExpression("2x^2 - 3x + 1"), "x")), ExactRational::make(1));
    EXPECT_EQ(*rationalRoot(*fromTree(parseExpression("2x + 1"), "x")), ExactRational::make(-1, 2));
    EXPECT_FALSE(rationalRoot(*fromTree(parseExpression("x^2 - 2"), "x")));
    // The sign is ignored and the list ascends. A square such as 49 lists its root once, and zero
    // gives an empty list.
    EXPECT_EQ(divisors(-12), (std::vector<std::int64_t>{1, 2, 3, 4, 6, 12}));
    EXPECT_EQ(divisors(49), (std::vector<std::int64_t>{1, 7, 49}));
    EXPECT_TRUE(divisors(0).empty());

    // Each case states q = c^2 * m with a whole m, even when q is a fraction: 1/8 = (1/4)^2 * 2.
    struct Root {
        ExactRational q;
        const char* c;
        std::int64_t m;
    } roots[] = {
        {ExactRational::make(12), "2", 3},     {ExactRational::make(8, 9), "2/3", 2},
        {ExactRational::make(9, 4), "3/2", 1}, {ExactRational(), "0", 1},
        {ExactRational::make(7), "1", 7},      {ExactRational::make(2 * 1000003LL * 1000003LL), "1000003", 2},
        {ExactRational::make(1, 8), "1/4", 2}};
    for (const auto& r : roots) {
        SquareRootParts parts = squareRootParts(r.q);
        EXPECT_EQ(text(parts.c), r.c) << text(r.q);
        EXPECT_EQ(parts.m, r.m) << text(r.q);
    }
    EXPECT_EQ(failure([] { squareRootParts(ExactRational::make(-1)); }), kNegativeSquareRoot);

    // Odd roots of negative fractions exist, even ones do not. A root that is not exact gives
    // nullptr, not an exception.
    EXPECT_EQ(treeToText(exactRoot(ExactRational::make(-8, 27), 3)), "-2/3");
    EXPECT_EQ(treeToText(exactRoot(ExactRational::make(16), 4)), "2");
    EXPECT_EQ(exactRoot(ExactRational::make(-16), 4), nullptr);
    EXPECT_EQ(exactRoot(ExactRational::make(2), 2), nullptr);
}

// Children are simplified before their parent: 2*3 + x*0 becomes 6 + 0, then 6. Arguments of
// functions and absolute values are entered, but a factorial's operand stays as typed. 2^10 is
// folded, while 2^60 remains a power.
TEST(Simplify, FollowsItsRulesInOrder) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"2*(3*x)", "6x"},
        {"x*2", "2x"},
        {"-(-x)", "x"},
        {"6/4", "3/2"},
        {"-6/4", "-3/2"},
        {"x^1", "x"},
        {"2^60", "2^60"},
        {"2^10", "1024"},
        {"(-2)^3", "-8"},
        {"0 + x", "x"},
        {"x - 0", "x"},
        {"0 - x", "-x"},
        {"x + -y", "x - y"},
        {"x - -y", "x + y"},
        {"0*x", "0"},
        {"1*x", "x"},
        {"-1*x", "-x"},
        {"x*(-1)", "-x"},
        {"(-x)*y", "-x*y"},
        {"x*(1/x)", "1"},
        {"x*(1/y)", "x/y"},
        {"(1/y)*x", "x/y"},
        {"0/x", "0"},
        {"x/1", "x"},
        {"(-x)/y", "-x/y"},
        {"x^0", "1"},
        {"6/3", "2"},
        {"1.5/3", "0.5"},
        {"sin(0 + x)", "sin(x)"},
        {"|x*1|", "|x|"},
        {"(1 + 1)!", "(1 + 1)!"},
        {"2*3 + x*0", "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(treeToText(simplify(parseExpression(c.in))), c.out);
    }
}
