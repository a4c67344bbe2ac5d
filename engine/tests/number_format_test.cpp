/*
 * Pins the exact text that numbers and values are shown as, by comparing the formatters' output
 * with literal strings. The first two tests walk tables of input and text, tracing each row by its
 * text so a failure names it; the last builds one value at a time through the Value factories. The
 * tests share no state and can run in any order.
 */
#include "engine/values/number_format.h"
#include "engine/values/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(FormatReal, RoundsToTwelveDigitsAndPicksPlainOrExponentForm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double x;
        const char* text;
    };
    // Rounding comes before the choice of form: 999999999999999 rounds to 1e15 at twelve digits
    // and so takes the exponent form, while 123456789012345 becomes 123456789012000 and stays
    // plain. At the small end 1e-6 is still plain and 1.23e-7 is not.
    const Row rows[] = {
        {0, "0"},
        {-0.0, "0"},
        {1e-13 - 1e-13, "0"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333"},
        {-2.0 / 3, "-0.666666666667"},
        {1e15, "1e+15"},
        {999999999999999, "1e+15"},
        {123456789012345, "123456789012000"},
        {1e-6, "0.000001"},
        {1.23e-7, "1.23e-7"},
        {-1.5e-7, "-1.5e-7"},
        {1e300, "1e+300"},
        {2.5, "2.5"},
        {100, "100"},
        {inf, "undefined"},
        {-inf, "undefined"},
        {std::nan(""), "undefined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(formatReal(row.x), row.text);
    }
    EXPECT_EQ(formatReal(kPi, 15), "3.14159265358979");
    EXPECT_EQ(formatReal(kPi, 6), "3.14159");
}

TEST(FormatComplex, DropsNegligiblePartsAndWritesUnitImaginaryAsI) {
    struct Row {
        Complex z;
        const char* text;
    };
    // A part of 1e-17 beside a part of size 1 is dropped, on either side.
    const Row rows[] = {
        {{3, 4}, "3 + 4i"}, {{1, -1}, "1 - i"},  {{0, 1}, "i"},
        {{0, -2}, "-2i"},   {{-1, 1e-17}, "-1"}, {{1e-17, 1}, "i"},
        {{2, 0}, "2"},      {{0, 0.5}, "0.5i"},  {{std::nan(""), 1}, "undefined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(formatComplex(row.z), row.text);
    }
}

TEST(FormatValue, WritesEveryKind) {
    EXPECT_EQ(formatValue(Value::number(255, 16)), "0xff");
    EXPECT_EQ(formatValue(Value::number(-5, 2)), "-0b101");
    EXPECT_EQ(formatValue(Value::number(8, 8)), "0o10");
    // A base without a prefix of its own is written as a subscript: 255 = 2·125 + 0·25 + 1·5 + 0.
    EXPECT_EQ(formatValue(Value::number(255, 5)), "(2010)_5");
    EXPECT_EQ(formatValue(Value::number(0, 16)), "0x0");
    EXPECT_EQ(formatValue(Value::number(2.5, 16)), "2.5"); // not whole: no base form
    EXPECT_EQ(formatValue(Value::boolean(true)), "true");
    EXPECT_EQ(formatValue(Value::point(1, -0.5)), "(1, -0.5)");
    EXPECT_EQ(formatValue(Value::list({1, Complex(0, 1)})), "[1, i]");
    EXPECT_EQ(formatValue(Value::list({})), "[]");
    Matrix m = Matrix::identity(2);
    EXPECT_EQ(formatValue(Value::matrix(m)), "[[1, 0], [0, 1]]");
    EXPECT_EQ(formatValue(Value::points({{0, 0}})), "1 point");
    EXPECT_EQ(formatValue(Value::points({{0, 0}, {1, 1}})), "2 points");
}

} // namespace
} // namespace engine
