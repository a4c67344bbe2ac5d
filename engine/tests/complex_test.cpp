// Complex arithmetic and elementary functions, the quarter-turn snap, and
// factorial/gamma: exact results where the engine promises them.
#include "engine/values/complex.h"
#include "engine/values/gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Gives the rows and expectations below one spelling for the two values that plain arithmetic
// cannot write as literals.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// EXPECT_EQ on doubles is plain ==. Infinities of the same sign match and -0.0 passes for 0, but a
// NaN in either part fails, so undefined results are checked with std::isnan instead.
void expectExactly(Complex actual, Complex expected) {
    EXPECT_EQ(actual.re, expected.re);
    EXPECT_EQ(actual.im, expected.im);
}

// The tolerance is absolute and applies to the two parts separately, so it suits results of about
// size 1.
void expectNear(Complex actual, Complex expected, double tol = 1e-12) {
    EXPECT_NEAR(actual.re, expected.re, tol);
    EXPECT_NEAR(actual.im, expected.im, tol);
}

TEST(Complex, ExpSnapsQuarterTurnsToExactValues) {
    // Without the snap these rows would fail: std::sin(kPi) is about 1.2e-16, not 0, because kPi
    // itself is rounded. The last row repeats the check fifty full turns out.
    struct Row {
        double im;
        Complex expected;
    } rows[] = {
        {kPi, {-1, 0}},    {kPi / 2, {0, 1}}, {-kPi / 2, {0, -1}}, {3 * kPi / 2, {0, -1}},
        {2 * kPi, {1, 0}}, {-kPi, {-1, 0}},   {100 * kPi, {1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.im);
        expectExactly(Complex(0, row.im).exp(), row.expected);
    }
    // The snapped direction (-1, 0) is scaled by e^1, so the zero stays exact while the real part
    // equals -std::exp(1.0) bit for bit.
    expectExactly(Complex(1, kPi).exp(), {-std::exp(1.0), 0});
}

TEST(Complex, ExpAwayFromQuarterTurnsIsNotSnapped) {
    expectExactly(Complex(0, 1).exp(), {std::cos(1.0), std::sin(1.0)});
    // About 1e-14 past pi must be left alone, although one ulp past pi (about 4.4e-16) still snaps
    // in the next test. Widening the snap tolerance beyond this gap breaks the check.
    double offPi = std::nextafter(kPi, 4.0) + 1e-14;
    Complex z = Complex(0, offPi).exp();
    EXPECT_NE(z.im, 0);
    EXPECT_NEAR(z.re, -1, 1e-12);
}

TEST(Complex, QuarterTurnFindsMultiplesWithinTolerance) {
    // The expected number is the count of steps reduced to 0..3: -pi/2 is -1 step and gives 3,
    // 7pi/2 is 7 steps and gives 3 as well. The exact flag removes the tolerance, which suits
    // degrees, where 270 / 90 is 3 without rounding.
    struct Row {
        double a;
        double step;
        bool exact;
        std::optional<int> expected;
    } rows[] = {
        {0, kPi / 2, false, 0},
        {kPi, kPi / 2, false, 2},
        {-kPi / 2, kPi / 2, false, 3},
        {-kPi, kPi / 2, false, 2},
        {7 * kPi / 2, kPi / 2, false, 3},
        {1, kPi / 2, false, std::nullopt},
        {std::nextafter(kPi, 4.0), kPi / 2, false, 2}, // one ulp off still snaps
        {std::nextafter(kPi, 4.0), kPi / 2, true, std::nullopt},
        {270, 90, true, 3},
        {-90, 90, true, 3},
        {45, 90, true, std::nullopt},
        {kNaN, kPi / 2, false, std::nullopt},
        {kInf, kPi / 2, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " step " << row.step << (row.exact ? " exact" : ""));
        EXPECT_EQ(quarterTurn(row.a, row.step, row.exact), row.expected);
    }
}

TEST(Complex, RealArithmeticKeepsImaginaryPartExactlyZero) {
    // Infinity and NaN are here because the general product computes inf * 0 for the imaginary
    // part, which is NaN and not 0. Real operands therefore need their own path.
    const Complex reals[] = {{3}, {-2.5}, {0}, {1e308}, {-1e-300}, {kInf}, {kNaN}};
    for (Complex a : reals) {
        for (Complex b : reals) {
            SCOPED_TRACE(testing::Message() << a.re << " and " << b.re);
            EXPECT_EQ((a * b).im, 0);
            EXPECT_EQ((a / b).im, 0);
            EXPECT_EQ((a + b).im, 0);
            EXPECT_EQ((a - b).im, 0);
        }
        SCOPED_TRACE(a.re);
        // Only functions that map the whole real line to itself are listed. log, sqrt, asin and
        // acos are left out because they go complex for some of these inputs, such as log(-2.5) or
        // asin(3).
        for (Complex f : {a.sin(), a.cos(), a.tan(), a.sinh(), a.cosh(), a.tanh(), a.atan(), a.exp()})
            EXPECT_EQ(f.im, 0);
    }
    expectExactly(Complex(1) / Complex(0), {kInf, 0});
    expectExactly(Complex(-1) / Complex(0), {-kInf, 0});
}

TEST(Complex, ArithmeticFollowsTheUsualRules) {
    expectExactly(Complex(1, 2) * Complex(3, 4), {-5, 10});
    // The numerator is (1*3 + 2*4, 2*3 - 1*4) = (11, 2) and the divisor 9 + 16 = 25. Both
    // quotients must match bit for bit.
    expectExactly(Complex(1, 2) / Complex(3, 4), {11.0 / 25, 2.0 / 25});
    expectExactly(Complex(2, 3) * Complex(2), {4, 6});
    expectExactly(Complex(3) * Complex(0, 1), {0, 3});
    expectExactly(Complex(1, 1) / Complex(0, 1), {1, -1});
    // A real divisor is not squared, so large operands do not overflow.
    expectExactly(Complex(1e300, 1e300) / Complex(1e300), {1, 1});
    expectExactly(Complex(3, 4).conj(), {3, -4});
    EXPECT_EQ(Complex(3, 4).abs(), 5);
    EXPECT_EQ(Complex(-1, 0).arg(), kPi);
}

TEST(Complex, NegatedRealLogIsOnThePositiveBranch) {
    // -(1) must give log = (0, +pi), or (-1)^0.5 would flip to -i.
    Complex minusOne = -Complex(1);
    // Flipping the sign of both parts of (1, 0) would leave -0.0 as the imaginary part, and
    // atan2(-0.0, -1) is -pi. The explicit -0.0 on the next line must also land on +pi.
    expectExactly(minusOne.log(), {0, kPi});
    expectExactly(Complex(-1, -0.0).log(), {0, kPi});
    expectExactly(minusOne.pow(Complex(0.5)), {0, 1});
}

TEST(Complex, LogIsRealForPositiveRealsAndPrincipalOtherwise) {
    expectExactly(Complex(std::exp(2.0)).log(), {std::log(std::exp(2.0)), 0});
    expectExactly(Complex(-2).log(), {std::log(2.0), kPi});
    expectExactly(Complex(0, 1).log(), {0, kPi / 2});
    expectExactly(Complex(0).log(), {-kInf, 0});
}

TEST(Complex, PowerGivesExactResultsForQuarterTurnsAndIntegers) {
    // Zero bases are special cases: exponent 0 gives 1, the exponent with a positive real part
    // gives 0, and the other two give infinity. (-4)^0.5 has size 2 and angle pi/2, which snaps to
    // 2i. (1+i)^-2 is 1 / (2i) = -0.5i.
    struct Row {
        const char* what;
        Complex z, w, expected;
    } rows[] = {
        {"(-1)^0.5", {-1}, {0.5}, {0, 1}}, {"(-4)^0.5", {-4}, {0.5}, {0, 2}},
        {"0^0", {0}, {0}, {1, 0}},         {"0^(1+i)", {0}, {1, 1}, {0, 0}},
        {"0^i", {0}, {0, 1}, {kInf, 0}},   {"0^-1", {0}, {-1}, {kInf, 0}},
        {"2^10", {2}, {10}, {1024, 0}},    {"(-2)^3", {-2}, {3}, {-8, 0}},
        {"(1+i)^2", {1, 1}, {2}, {0, 2}},  {"(1+i)^-2", {1, 1}, {-2}, {0, -0.5}},
        {"i^64", {0, 1}, {64}, {1, 0}},    {"i^-1", {0, 1}, {-1}, {0, -1}},
        {"(2i)^0", {0, 2}, {0}, {1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectExactly(row.z.pow(row.w), row.expected);
    }
}

TEST(Complex, PowerBeyondIntegerRangeUsesLogarithms) {
    // The principal root is wanted, 2 * e^(i pi/3) = 1 + sqrt(3)i, and not the real root -2.
    expectNear(Complex(-8).pow(Complex(1.0 / 3)), {1, std::sqrt(3.0)});
    expectNear(Complex(0, 1).pow(Complex(0, 1)), {std::exp(-kPi / 2), 0});
    // i^65 is past the repeated-multiplication range, so only close to i.
    expectNear(Complex(0, 1).pow(Complex(65)), {0, 1});
    expectNear(Complex(1, 1).pow(Complex(0.5)), Complex(1, 1).sqrt());
}

TEST(Complex, PowerWithUndefinedExponentIsUndefined) {
    // NaN compares false with everything, so a special case for base 0, or for a quarter-turn
    // base, could return an ordinary number by accident. The three bases try zero, imaginary and
    // positive real.
    EXPECT_TRUE(std::isnan(Complex(0).pow(Complex(kNaN)).re));
    EXPECT_TRUE(std::isnan(Complex(0, 1).pow(Complex(kNaN)).re));
    EXPECT_TRUE(std::isnan(Complex(2).pow(Complex(kNaN)).re));
}

TEST(Complex, SqrtOfNegativesAndComplexNumbers) {
    expectExactly(Complex(-4).sqrt(), {0, 2});
    expectExactly(Complex(9).sqrt(), {3, 0});
    expectExactly(Complex(0, 2).sqrt(), {1, 1});
    // Squaring confirms the branch: (2-i)^2 = 3-4i and (1+2i)^2 = -3+4i. The real part is positive
    // and the imaginary part takes the sign of the input's.
    expectExactly(Complex(3, -4).sqrt(), {2, -1});
    expectExactly(Complex(-3, 4).sqrt(), {1, 2});
    Complex undefined = Complex(kNaN).sqrt();
    EXPECT_TRUE(std::isnan(undefined.re));
    EXPECT_EQ(undefined.im, 0);
}

TEST(Complex, TrigonometryOfComplexArgumentsMatchesIdentities) {
    const Complex samples[] = {{0.3, 0.7}, {-1.2, 0.4}, {2, -1.5}, {0, 0.5}};
    for (Complex z : samples) {
        SCOPED_TRACE(testing::Message() << z.re << " + " << z.im << "i");
        Complex s = z.sin(), c = z.cos();
        expectNear(s * s + c * c, {1, 0});
        expectNear(z.tan(), s / c);
        Complex sh = z.sinh(), ch = z.cosh();
        expectNear(ch * ch - sh * sh, {1, 0});
        expectNear(z.tanh(), sh / ch);
        // The inverse is applied first because sin(asin z) = z holds on any branch. The reverse
        // would fail for the sample (2, -1.5), whose real part lies beyond pi/2.
        expectNear(z.asin().sin(), z);
        expectNear(z.acos().cos(), z);
        expectNear(z.atan().tan(), z);
    }
    expectNear(Complex(0, 1).sin(), {0, std::sinh(1.0)});
    expectNear(Complex(0, 1).tan(), {0, std::tanh(1.0)});
}

TEST(Complex, InverseTrigLeavesTheRealDomainOutsideMinusOneToOne) {
    expectExactly(Complex(0.5).asin(), {std::asin(0.5), 0});
    expectExactly(Complex(-1).acos(), {kPi, 0});
    // Only a nonzero imaginary part and the way back through sin are fixed here, so the sign of
    // that part is left open.
    Complex a = Complex(2).asin();
    EXPECT_NE(a.im, 0);
    expectNear(a.sin(), {2, 0});
    Complex b = Complex(-3).acos();
    EXPECT_NE(b.im, 0);
    expectNear(b.cos(), {-3, 0});
}

TEST(Factorial, WholeNumbersAreExactProducts) {
    EXPECT_EQ(factorialOf(0), 1);
    EXPECT_EQ(factorialOf(1), 1);
    EXPECT_EQ(factorialOf(5), 120);
    // 20! is above 2^53 but contains 2^18 as a factor, so a double still holds it exactly.
    EXPECT_EQ(factorialOf(20), 2432902008176640000.0);
    double product = 1;
    // Rounding depends on the order of the factors. The engine's result must equal this ascending
    // product to the last bit.
    for (int n = 2; n <= 170; ++n) product *= n;
    EXPECT_EQ(factorialOf(170), product);
    EXPECT_TRUE(std::isfinite(factorialOf(170)));
}

TEST(Factorial, OutOfRangeAndUndefinedInputs) {
    // 170! is the largest factorial a double can hold; 171! is about 1.2e309 and becomes infinity,
    // while negative whole numbers are undefined and give NaN.
    EXPECT_EQ(factorialOf(171), kInf);
    EXPECT_EQ(factorialOf(1e300), kInf);
    EXPECT_EQ(factorialOf(kInf), kInf);
    EXPECT_TRUE(std::isnan(factorialOf(-1)));
    EXPECT_TRUE(std::isnan(factorialOf(-kInf)));
    EXPECT_TRUE(std::isnan(factorialOf(kNaN)));
}

TEST(Factorial, NonIntegersUseGamma) {
    EXPECT_NEAR(factorialOf(0.5), 0.886226925453, 1e-12);
    // Off the whole numbers x! is gamma(x + 1), so 0.5! is gamma(1.5) and (-0.5)! is gamma(0.5) =
    // sqrt(pi).
    EXPECT_EQ(factorialOf(0.5), gammaOf(1.5));
    EXPECT_NEAR(factorialOf(-0.5), std::sqrt(kPi), 1e-12);
}

TEST(Gamma, MatchesKnownValues) {
    struct Row {
        double x, expected;
    } rows[] = {
        {0.5, std::sqrt(kPi)},
        {1, 1},
        {1.5, std::sqrt(kPi) / 2},
        {5, 24},
        {10, 362880},
        {14.5, std::tgamma(14.5)},
        {30.25, std::tgamma(30.25)},
        {-0.5, -2 * std::sqrt(kPi)},
        {-2.5, std::tgamma(-2.5)},
        {0.001, std::tgamma(0.001)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        // Dividing makes the tolerance relative, so 362880 is held to the same number of digits as
        // 1.
        EXPECT_NEAR(gammaOf(row.x) / row.expected, 1, 1e-13);
    }
}

TEST(Gamma, PolesAndOverflow) {
    // Zero and the negative integers are poles, and they must give NaN here, where
    // std::tgamma(0.0) gives infinity.
    for (double x : {0.0, -1.0, -3.0, -kInf, kNaN}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(std::isnan(gammaOf(x)));
    }
    EXPECT_EQ(gammaOf(200), kInf);
    EXPECT_EQ(gammaOf(kInf), kInf);
    // The true value is far below the smallest double, so it underflows to 0 and is not treated as
    // undefined.
    EXPECT_EQ(gammaOf(-200.5), 0);
}

} // namespace
} // namespace engine
