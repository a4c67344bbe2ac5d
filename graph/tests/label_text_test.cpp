// Math runs of curve names and axis letters, stacked fractions of guide
// labels, and which labels of a figure are set as math.
#include "graph/style/label_text.h"

#include <gtest/gtest.h>

namespace graph {
namespace {

// Writes each run in brackets with "|i" for italic and "|^" for superscript, in that order. Run
// boundaries therefore count in the comparisons: "[2][x|i]" differs from one merged run.
std::string describe(const std::vector<MathRun>& runs) {
    std::string out;
    for (const auto& r : runs) out += "[" + r.text + (r.italic ? "|i" : "") + (r.sup ? "|^" : "") + "]";
    return out;
}

TEST(MathRuns, TypesetsLettersNamesAndExponents) {
    struct Row {
        const char* text;
        const char* runs;
    };
    // Neighbouring runs of equal style merge, so "2*x*y" loses its stars and ends in a single
    // "xy". Function names stay upright, as does pi, while theta is italic. Parentheses that
    // merely group an exponent disappear, and an unfinished "x^" or "a^(b" still yields runs.
    const Row rows[] = {
        {"y = x^2 - 2x", "[y|i][ = ][x|i][2|^][ - 2][x|i]"},
        {"y = x^2 \u2212 2x", "[y|i][ = ][x|i][2|^][ \u2212 2][x|i]"},
        {"sin(x)", "[sin(][x|i][)]"},
        {"e^(-x^2)", "[e|i][-|^][x|i|^][2|^]"},
        {"e^-x", "[e|i][-|^][x|i|^]"},
        {"e^\u2212x", "[e|i][\u2212|^][x|i|^]"},
        {"theta", "[\u03B8|i]"},
        {"2pi", "[2\u03C0]"},
        {"r = 2cos(theta)", "[r|i][ = 2cos(][\u03B8|i][)]"},
        {"2*x*y", "[2][xy|i]"},
        {"y = ln(x) + abs(x)", "[y|i][ = ln(][x|i][) + abs(][x|i][)]"},
        {"\u03B1 + \u0394", "[\u03B1|i][ + \u0394]"},
        {"\u00E9t\u00E9", "[\u00E9t\u00E9|i]"},
        {"x^10.5", "[x|i][10.5|^]"},
        {"2^x_1", "[2][x|i|^][_1|^]"},
        {"x^", "[x|i]"},
        {"a^(b", "[a|i][b|i|^]"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(describe(mathRuns(row.text)), row.runs);
    }
}

TEST(MathRuns, ExponentTextIsRecursive) {
    auto runs = mathRuns("e^(sin(x)^2)");
    // The outer parentheses go, those of sin stay. The inner exponent is not raised a second time,
    // so its 2 joins the closing parenthesis in one upright superscript run.
    EXPECT_EQ(describe(runs), "[e|i][sin(|^][x|i|^][)2|^]");
}

Label guide(const std::string& text) {
    Label l;
    l.kind = LabelKind::Guide;
    l.text = text;
    return l;
}

TEST(FractionParts, SplitsSimpleGuideFractions) {
    struct Row {
        const char* text;
        bool fraction;
        const char* sign;
        const char* numerator;
        const char* denominator;
    };
    // A hyphen and a typographic minus both come back as the typographic sign, separate from the
    // numerator. Spaces, parentheses, a second slash or an empty side mean no fraction.
    const Row rows[] = {
        {"\u22123/4", true, "\u2212", "3", "4"},
        {"-3/4", true, "\u2212", "3", "4"},
        {"1/2", true, "", "1", "2"},
        {"\u03C0/2", true, "", "\u03C0", "2"},
        {"3\u221A2/2", true, "", "3\u221A2", "2"},
        {"1 /2", false, "", "", ""},
        {"1/ 2", false, "", "", ""},
        {"(1)/2", false, "", "", ""},
        {"1/2/3", false, "", "", ""},
        {"\u222Bf/2", false, "", "", ""},
        {"1/", false, "", "", ""},
        {"/2", false, "", "", ""},
        {"-/2", false, "", "", ""},
        {"12", false, "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto parts = fractionParts(guide(row.text));
        ASSERT_EQ(parts.has_value(), row.fraction);
        // Rejected rows have no parts to read, and their empty strings are placeholders.
        if (!parts) continue;
        EXPECT_EQ(parts->sign, row.sign);
        EXPECT_EQ(parts->numerator, row.numerator);
        EXPECT_EQ(parts->denominator, row.denominator);
    }
    // The text that splits as a guide label must not split as a tick: the kind decides before the
    // text does.
    Label tick = guide("1/2");
    tick.kind = LabelKind::Tick;
    EXPECT_FALSE(fractionParts(tick));
}

TEST(TypesetAsMath, OnlyExamAxisCurveAndLetteredGuideLabels) {
    struct Row {
        LabelKind kind;
        const char* text;
        bool exam, screen;
    };
    const Row rows[] = {
        {LabelKind::Axis, "x", true, false},    {LabelKind::Curve, "y = x^2", true, false},
        {LabelKind::Guide, "a", true, false},   {LabelKind::Guide, "\u22122", false, false},
        {LabelKind::Tick, "2", false, false},   {LabelKind::Point, "A(1, 2)", false, false},
        {LabelKind::Origin, "O", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Label l;
        l.kind = row.kind;
        l.text = row.text;
        EXPECT_EQ(typesetAsMath(l, FigureStyle::Exam), row.exam);
        EXPECT_EQ(typesetAsMath(l, FigureStyle::Screen), row.screen);
    }
}

} // namespace
} // namespace graph
