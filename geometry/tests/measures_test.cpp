// Exact measures and how they are shown: the probes a person would check by
// hand (√2, 3/2, 9π, tan⁻¹(1/2)) and the formats.
#include "geometry/kernel/evaluate.h"
#include "geometry/kernel/measures.h"
#include "geometry/tests/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace geometry {
namespace {

using test::obj;
using test::pt;

// Drops the approx flag, so tests that check exactness call show() directly.
std::string shown(const Measure& m, DisplayProps p = {}) { return show(m, p).text; }

TEST(ExactValue, RationalAndRadicalForms) {
    // x is the square of the value that is written: {a, b, c} stands for a√b/c. For example 0.05 =
    // 5/100 gives √5/10, and 18 = 9 * 2 gives 3√2. The noise in the last digit of
    // 0.05000000000000001 must not prevent this. A negative square has no form.
    struct Case {
        double x;
        std::optional<ExactValue> radical;
    } cases[] = {
        {2, ExactValue{1, 2, 1}},
        {0.05000000000000001, ExactValue{1, 5, 10}},
        {18, ExactValue{3, 2, 1}},
        {0.5, ExactValue{1, 2, 2}},
        {6.25, ExactValue{5, 1, 2}},
        {0, ExactValue{0, 1, 1}},
        {-2, std::nullopt},
        {std::numbers::pi, std::nullopt},
        {NAN, std::nullopt},
        {1e300, std::nullopt},
        // A large prime would stall the trial division: shown as a decimal.
        {99999999977.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(radicalForm(c.x), c.radical);
    }
    EXPECT_FALSE(rationalApproximation(1.0 / 1009).has_value()); // denominator above 1000
    auto third = rationalApproximation(-1.0 / 3);
    ASSERT_TRUE(third);
    // The sign is carried by the numerator, and the denominator stays positive.
    EXPECT_EQ(third->n, -1);
    EXPECT_EQ(third->d, 3);
}

TEST(ExactValue, TextsUseTheMinusSignRootAndPi) {
    // Factors of 1 are left out unless nothing else remains, so {1, 1, 4} with π is π/4 but {1, 1,
    // 1} is still "1". A zero numerator drops the root, π and denominator together.
    EXPECT_EQ(exactText({3, 2, 2}), "3\u221A2/2");
    EXPECT_EQ(exactText({-1, 3, 1}), "\u2212\u221A3");
    EXPECT_EQ(exactText({9, 1, 1}, true), "9\u03C0");
    EXPECT_EQ(exactText({1, 1, 4}, true), "\u03C0/4");
    EXPECT_EQ(exactText({1, 1, 1}), "1");
    EXPECT_EQ(exactText({0, 7, 3}, true), "0");
    // Doubling 3√2/4 gives 6√2/4, which is reduced to 3√2/2.
    EXPECT_EQ(doubled({3, 2, 4}), (ExactValue{3, 2, 2}));
}

TEST(Measures, SegmentLengthsShowExactly) {
    EXPECT_EQ(shown(length({0, 0}, {1, 1})), "\u221A2");
    EXPECT_EQ(shown(length({0, 0}, {1.5, 0})), "3/2");
    // The squared length is 0.01 + 0.04 = 0.05 = 5/100, hence √5/10 in spite of rounding in the
    // sum.
    EXPECT_EQ(shown(length({0, 0}, {0.1, 0.2})), "\u221A5/10");
    auto pi = show(length({0, 0}, {std::numbers::pi, 0}), {});
    // A length of π has no rational square, so it falls back to two decimals and is marked as
    // approximate.
    EXPECT_EQ(pi.text, "3.14");
    EXPECT_TRUE(pi.approx);
}

TEST(Measures, CircleOfRadiusThree) {
    Construction c = {pt("O", 0, 0), pt("P", 3, 0), obj("k", CircleDef{"O", "P"})};
    Shapes s = evaluate(c);
    auto m = measuresOf(c[2], s.at("k"));
    // The order is fixed: radius 3, twice the radius, area 9π, then circumference 6π.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].first, "radius");
    EXPECT_EQ(shown(m[0].second), "3");
    EXPECT_EQ(shown(m[1].second), "6");
    EXPECT_EQ(m[2].first, "area");
    EXPECT_EQ(shown(m[2].second), "9\u03C0");
    EXPECT_EQ(shown(m[3].second), "6\u03C0");
}

TEST(Measures, AnglesInDegreeAndTrigForms) {
    DisplayProps trig;
    trig.angleForm = AngleForm::Trig;
    // The middle argument is the vertex. At (2, 0) the right triangle has legs 1 and 2, so the
    // tangent is 1/2 and the angle about 26.57 degrees.
    Measure atB = angle({0, 0}, {2, 0}, {0, 1});
    auto degrees = show(atB, {});
    EXPECT_EQ(degrees.text, "26.57\u00B0");
    EXPECT_TRUE(degrees.approx);
    auto inverse = show(atB, trig);
    EXPECT_EQ(inverse.text, "tan\u207B\u00B9(1/2)");
    EXPECT_FALSE(inverse.approx);
    // A right angle has no tangent; like the 60 degrees below it stays in degrees even in the trig
    // form.
    EXPECT_EQ(shown(angle({2, 0}, {0, 0}, {0, 1}), trig), "90\u00B0");
    EXPECT_EQ(shown(angle({1, 0}, {0, 0}, {-1, 1})), "135\u00B0");
    // The obtuse angle is written by its cosine: (1, 0) and (-2, 1) give -2/√5 = -2√5/5.
    EXPECT_EQ(shown(angle({1, 0}, {0, 0}, {-2, 1}), trig), "cos\u207B\u00B9(\u22122\u221A5/5)");
    EXPECT_EQ(shown(angle({1, 0}, {0, 0}, {1, 2}), trig), "tan\u207B\u00B92");
    EXPECT_EQ(shown(angle({1, 0}, {0, 0}, {1, std::sqrt(3.0)}), trig), "60\u00B0");
    // The last argument asks for the reflex angle, 360 - 90 = 270.
    EXPECT_EQ(shown(angle({1, 0}, {0, 0}, {0, 1}, true)), "270\u00B0");
}

TEST(Measures, FormatsDecimalsAndUnits) {
    DisplayProps decimal;
    decimal.format = NumberFormat::Decimal;
    DisplayProps fraction;
    fraction.format = NumberFormat::Fraction;
    Measure half = lengthOf(2.5);
    EXPECT_EQ(shown(half, decimal), "2.50");
    EXPECT_EQ(shown(half, fraction), "5/2");
    // √2 is not a fraction, so the fraction format falls back to a decimal and says so through
    // approx.
    auto root = show(lengthOf(std::sqrt(2.0)), fraction);
    EXPECT_EQ(root.text, "1.41");
    EXPECT_TRUE(root.approx);
    DisplayProps cm;
    // The blanks around the unit are trimmed and one space is put before it; areas add the square
    // sign themselves.
    cm.unit = " cm ";
    EXPECT_EQ(shown(areaOf(6, false), cm), "6 cm\u00B2");
    EXPECT_EQ(shown(lengthOf(2), cm), "2 cm");
    decimal.decimals = 9; // kept to 4
    EXPECT_EQ(shown(lengthOf(1.0 / 3), decimal), "0.3333");
    decimal.decimals = 0;
    // -0.2 rounds to 0, and the minus sign must not survive the rounding.
    EXPECT_EQ(shown(angleOf(-0.2), decimal), "0\u00B0");
}

TEST(Measures, PolygonAreaAndPerimeter) {
    Construction c = {pt("A", 0, 0), pt("B", 2, 0), pt("C", 0, 1), obj("t", PolygonDef{{"A", "B", "C"}})};
    auto m = measuresOf(c[3], evaluate(c).at("t"));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(shown(m[0].second), "1");
    // The perimeter is 2 + 1 + √5, a sum that no single a√b/c can hold, so it is shown as 5.24 and
    // marked approximate.
    EXPECT_EQ(shown(m[1].second), "5.24");
    EXPECT_TRUE(show(m[1].second, {}).approx);
}

TEST(LabelText, TypedLabelsBecomeReadable) {
    // Words are replaced only when they stand whole, so "pie" keeps its letters while the pi after
    // a digit in "2pi" is read. In nested roots only the inner one changes, and an exponent
    // without a raised form stays as typed.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"sqrt(2)", "\u221A2"}, {"3sqrt2/2", "3\u221A2/2"},  {"theta + alpha", "\u03B8 + \u03B1"},
        {"x^2", "x\u00B2"},     {"x^{-1}", "x\u207B\u00B9"}, {"a_12", "a\u2081\u2082"},
        {"pie", "pie"},         {"2pi r", "2\u03C0 r"},      {"sqrt(sqrt(2))", "sqrt(\u221A2)"},
        {"x^y", "x^y"},
    };
    for (const auto& c : cases) EXPECT_EQ(labelText(c.typed), c.shown) << c.typed;
}

} // namespace
} // namespace geometry
