/*
 * Numbers are turned into display text in layers, and the tests climb them in order. First come
 * the searches that recognise a double as a fraction, root or multiple of pi, then the rewriting
 * of finished text into symbols, fractions and raised exponents, and last the choice of how a
 * whole line's result is shown. Expected results sit in tables, and each row is traced by its
 * input. Many inputs go through the real parser and evaluator, because the recognisers must cope
 * with the rounding that computation leaves behind.
 */
#include "engine/display/exact_form.h"
#include "engine/display/number_form.h"
#include "engine/display/rich_text.h"
#include "engine/display/value_presentation.h"
#include "engine/eval/evaluator.h"
#include "engine/syntax/parser.h"
#include "engine/values/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace engine {
namespace {

// A line's expression evaluated the way a line would be, so the doubles under
// test carry the rounding of real computations.
double evalReal(const std::string& text) {
    // The expression must give a number, of which only the real part is kept. The default settings
    // have to read angles in radians, or sin(pi/4) would not come out as sqrt(2)/2.
    return evaluate(parseExpression(text), EmptyEnvironment{}, EngineSettings{}).num().re;
}

// An absent result becomes visible text, so a table can expect it like any other string and a
// failure message stays readable.
std::string orNone(const std::optional<std::string>& text) { return text ? *text : "(none)"; }

TEST(ExactText, KeepsTrueFormsAndInventsNoneForOrdinaryValues) {
    struct Row {
        const char* expr;
        const char* exact; // "(none)" when no exact form may be shown
    };
    // Roots are written in one normal form: none in the denominator and no square factor inside.
    // So 2/sqrt(3) becomes 2sqrt(3)/3 and sqrt(8) becomes 2sqrt(2). Whole numbers give nothing,
    // since their decimal is already exact.
    const Row rows[] = {
        // Exact forms that computations reproduce to within a few ulps.
        {"1/3", "1/3"},
        {"0.1 + 0.2", "3/10"},
        {"1 - 0.9", "1/10"},
        {"0.5", "1/2"},
        {"-0.75", "-3/4"},
        {"1000000/3", "1000000/3"},
        {"sqrt(2)/2", "sqrt(2)/2"},
        {"1/sqrt(2)", "sqrt(2)/2"},
        {"sin(pi/4)", "sqrt(2)/2"},
        {"cos(pi/6)", "sqrt(3)/2"},
        {"tan(pi/3)", "sqrt(3)"},
        {"3sqrt(2)/2", "3sqrt(2)/2"},
        {"-3sqrt(5)", "-3sqrt(5)"},
        {"2/sqrt(3)", "2sqrt(3)/3"},
        {"sqrt(8)", "2sqrt(2)"},
        {"pi", "pi"},
        {"pi/4", "pi/4"},
        {"-pi/4", "-pi/4"},
        {"2pi/3", "2pi/3"},
        {"acos(-1/2)", "2pi/3"},
        {"4atan(1)", "pi"},
        {"100pi", "100pi"}, // its true form, not the nearby 1146053/3648
        // Ordinary values that only lie near a simple form.
        {"e^5", "(none)"}, // not 976707/6581
        {"sqrt(2) + 0.001", "(none)"},
        {"e", "(none)"},
        {"ln(2)", "(none)"},
        {"e^13.5", "(none)"},      // 4 ulp alone would admit 5220432959/7157
        {"1/3 + 1e-13", "(none)"}, // the old 1e-10 tolerance showed 1/3
        {"0.333333333333", "(none)"},
        {"pi + 1e-12", "(none)"},
        // Outside the recogniser's range.
        {"3", "(none)"},
        {"0", "(none)"},
        {"1000000.5", "(none)"},
        {"1e-7", "(none)"},
        {"1/0", "(none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expr);
        EXPECT_EQ(orNone(exactText(evalReal(row.expr))), row.exact);
    }
}

TEST(FractionText, NeedsAFractionThatReproducesTheDoubleWithinItsDenominatorLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* what;
        double x;
        int maxDen;
        const char* text;
    };
    // The denominator limit is inclusive: 1/7 is found under 7 but not under 5. A double next to 2
    // is refused because the only close fraction is 2/1, a whole number. The nudge of 1e-12 on 2/3
    // is about 9000 ulps, far beyond rounding error.
    const Row rows[] = {
        {"0.1 + 0.2", 0.1 + 0.2, 10000, "3/10"},
        {"1/7 under 5", 1.0 / 7, 5, "(none)"},
        {"1/7 under 7", 1.0 / 7, 7, "1/7"},
        {"-1/7", -1.0 / 7, 10000, "-1/7"},
        {"3", 3, 10000, "(none)"},
        {"1 ulp above 2", std::nextafter(2.0, 3.0), 10000, "(none)"},
        {"123456.5", 123456.5, 10000, "246913/2"},
        {"9999/10000", 0.9999, 10000, "9999/10000"},
        {"100pi", 100 * kPi, 10000, "(none)"},
        {"e^5", std::exp(5.0), 10000, "(none)"},
        {"2/3 nudged by 1e-12", 2.0 / 3 + 1e-12, 10000, "(none)"},
        {"NaN", nan, 10000, "(none)"},
        {"inf", inf, 10000, "(none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(orNone(fractionText(row.x, row.maxDen)), row.text);
    }
}

TEST(FractionText, AcceptsAFewUlpsButNotMore) {
    // 3/10 itself and its neighbours up to 4 ulps away are 3/10; further out
    // the double is some other number.
    double x = 0.3;
    // Each call moves up to the next double, so the loop ends 4 ulps above 0.3, about 2.2e-16
    // away.
    for (int step = 0; step < 4; ++step) x = std::nextafter(x, 1.0);
    EXPECT_EQ(orNone(fractionText(x)), "3/10");
    // Two further steps make 6 ulps, so the cutoff is pinned to lie at 4 or 5.
    for (int step = 0; step < 2; ++step) x = std::nextafter(x, 1.0);
    EXPECT_EQ(orNone(fractionText(x)), "(none)");
}

TEST(PrettySymbols, WritesRootsAndPiAsSymbolsOnlyWhereTheyAreWholeWords) {
    struct Row {
        const char* text;
        const char* pretty;
    };
    // A root loses its brackets only around a plain number; around x or 2x they are needed to show
    // what the root covers. A digit before pi is a factor, as in 2pi, unless it belongs to a name,
    // as in x2pi.
    const Row rows[] = {
        {"3sqrt(2)/2", "3\u221a2/2"},
        {"-pi/4", "-\u03c0/4"},
        {"2pi/3", "2\u03c0/3"},
        {"(sqrt(3)/2, 1/2)", "(\u221a3/2, 1/2)"},
        {"sqrt(x)", "sqrt(x)"},
        {"sqrt(2x)", "sqrt(2x)"},
        {"pix + spin + pi_2 + x2pi", "pix + spin + pi_2 + x2pi"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(prettySymbols(row.text), row.pretty);
    }
}

TEST(FractionsInText, ReplacesDecimalLiteralsThatAreFractions) {
    struct Row {
        const char* text;
        const char* replaced;
    };
    // Only complete decimal literals are replaced. One with an exponent, one inside a name or a
    // malformed one such as 1.2.5 stays as it is. Minus signs and a trailing i are kept around the
    // fraction, so 0.25i becomes 1/4i.
    const Row rows[] = {
        {"(0.5, 0.25)", "(1/2, 1/4)"},
        {"-0.75", "-3/4"},
        {"[0.5, 2, 0.125]", "[1/2, 2, 1/8]"},
        {"2.5e-7", "2.5e-7"},
        {"1.5e+20 + 0.5", "1.5e+20 + 1/2"},
        {"0.333333333333", "0.333333333333"}, // a rounded 1/3 is not 1/3
        {"0.0001", "0.0001"},                 // denominator above 1000
        {"1.2.5", "1.2.5"},
        {"x2.5", "x2.5"},
        {"0.5 + 0.25i", "1/2 + 1/4i"},
        {"3", "3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(fractionsInText(row.text), row.replaced);
    }
}

TEST(FormNumber, WritesIntegersFractionsOrFourDecimals) {
    struct Row {
        double x;
        NumberForm form;
        const char* text;
    };
    // Values very close to a whole number are written as that number. Rounding must not leave a
    // minus sign on zero: -0.00001 to four decimals is 0, not -0. Trailing zeros go too, so 1/1024
    // rounds to 0.0010 and prints as 0.001. In exact form, a value with no exact text, such as e,
    // falls back to four decimals.
    const Row rows[] = {
        {0.5, NumberForm::Exact, "1/2"},
        {0.5, NumberForm::Decimal, "0.5"},
        {1.0 / 3, NumberForm::Decimal, "0.3333"},
        {1.0 / 3, NumberForm::Exact, "1/3"},
        {2.0000000001, NumberForm::Exact, "2"},
        {2.0000000001, NumberForm::Decimal, "2"},
        {-0.0, NumberForm::Exact, "0"},
        {-1e-10, NumberForm::Decimal, "0"},
        {-3, NumberForm::Decimal, "-3"},
        {2.5, NumberForm::Decimal, "2.5"},
        {-0.00001, NumberForm::Decimal, "0"},
        {std::sqrt(2.0) / 2, NumberForm::Exact, "sqrt(2)/2"},
        {kPi / 4, NumberForm::Exact, "pi/4"},
        {1.0 / 1024, NumberForm::Exact, "1/1024"}, // past 1000, exactText's own fraction search takes it
        {1.0 / 1024, NumberForm::Decimal, "0.001"},
        {std::exp(1.0), NumberForm::Exact, "2.7183"},
        {-std::exp(1.0), NumberForm::Decimal, "-2.7183"},
        {123456789012, NumberForm::Exact, "123456789012"},
    };
    for (const Row& row : rows) {
        // The same x appears in both forms, so the trace needs the form's name to tell the rows
        // apart.
        SCOPED_TRACE(std::to_string(row.x) + " " + std::string(numberFormText(row.form)));
        EXPECT_EQ(formNumber(row.x, row.form), row.text);
    }
}

TEST(CoordinateText, GivesIntegersFractionsAndPrettyExactFormsOrNothing) {
    struct Row {
        double x;
        const char* text;
    };
    // Length decides between fraction and decimal: 99/10 is longer than 9.9 and is dropped, while
    // 1/2 is as short as 0.5 and stays. For 1000.5 the lengths are equal, so it is the size of the
    // number that rules out 2001/2. There is no decimal fallback here; the caller gets nothing.
    const Row rows[] = {
        {3, "3"},
        {-2, "-2"},
        {-0.0, "0"},
        {0.25, "1/4"},
        {std::sqrt(3.0) / 2, "\u221a3/2"},
        {-kPi / 6, "-\u03c0/6"},
        {std::exp(1.0), "(none)"},
        {std::numeric_limits<double>::infinity(), "(none)"},
        // a fraction longer than the decimal, or of a large number, gives way to it
        {0.5, "1/2"},
        {1.0 / 3, "1/3"},
        {9.9, "(none)"},
        {7.4, "(none)"},
        {0.0001, "(none)"},
        {1000000.25, "(none)"},
        {1000.5, "(none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        EXPECT_EQ(orNone(coordinateText(row.x)), row.text);
    }
}

TEST(ExponentDisplay, RaisesTheExponentOfEveryNumberInExponentForm) {
    struct Row {
        const char* text;
        const char* plain;
        const char* html;
    };
    // The plus sign of an exponent is dropped and a minus is kept. In x2e+5 the digits belong to a
    // name, so nothing changes.
    const Row rows[] = {
        {"1e+20", "1 \u00d7 10^20", "1 \u00d7 10<sup>20</sup>"},
        {"-1.5e-7", "-1.5 \u00d7 10^-7", "-1.5 \u00d7 10<sup>-7</sup>"},
        {"[3e-7, 2]", "[3 \u00d7 10^-7, 2]", "[3 \u00d7 10<sup>-7</sup>, 2]"},
        {"1.5e+20 + 2e+30i", "1.5 \u00d7 10^20 + 2 \u00d7 10^30i",
         "1.5 \u00d7 10<sup>20</sup> + 2 \u00d7 10<sup>30</sup>i"},
        {"0.333333333333", "0.333333333333", "0.333333333333"},
        {"x2e+5", "x2e+5", "x2e+5"},
        {"a < b & c", "a < b & c", "a &lt; b &amp; c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RichText rich = exponentDisplay(row.text);
        EXPECT_EQ(rich.plain(), row.plain);
        // Only the HTML version escapes < and &. The plain version must keep them as typed, or
        // readers would see the escape codes.
        EXPECT_EQ(rich.html(), row.html);
    }
}

TEST(NumberForm, ReadsAnythingButDecimalAsExact) {
    EXPECT_EQ(numberFormText(NumberForm::Exact), "exact");
    EXPECT_EQ(numberFormText(NumberForm::Decimal), "decimal");
    for (NumberForm form : {NumberForm::Exact, NumberForm::Decimal}) {
        // Writing a form and reading it back must give the same form, otherwise a stored choice
        // would change when loaded.
        EXPECT_EQ(numberFormFromText(numberFormText(form)), form);
    }
    // Only the exact word counts: a capital letter or added quotation marks are enough to fall
    // back to Exact.
    for (const char* text : {"", "Decimal", "fraction", "\"decimal\""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numberFormFromText(text), NumberForm::Exact);
    }
}

TEST(ParameterRangeText, WritesMultiplesOfPiInRadiansOnly) {
    struct Row {
        double tmin, tmax;
        AngleUnit angle;
        const char* text;
    };
    // Negative bounds are written with the true minus sign U+2212, not a hyphen. Multiples of pi
    // are looked for only in radians, so in degrees the bound 2*kPi is printed as 6.28319.
    const Row rows[] = {
        {0, 2 * kPi, AngleUnit::Rad, "0 \u2264 t \u2264 2\u03c0"},
        {-kPi, kPi, AngleUnit::Rad, "\u2212\u03c0 \u2264 t \u2264 \u03c0"},
        {-kPi / 6, 3 * kPi / 4, AngleUnit::Rad, "\u2212\u03c0/6 \u2264 t \u2264 3\u03c0/4"},
        {-2 * kPi / 3, kPi / 2, AngleUnit::Rad, "\u22122\u03c0/3 \u2264 t \u2264 \u03c0/2"},
        {-1.5, 10, AngleUnit::Rad, "\u22121.5 \u2264 t \u2264 10"},
        {0, 2 * kPi, AngleUnit::Deg, "0 \u2264 t \u2264 6.28319"},
        {0, 360, AngleUnit::Deg, "0 \u2264 t \u2264 360"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parameterRangeText(row.tmin, row.tmax, "t", row.angle), row.text);
    }
    // The parameter's name is inserted as given, so a polar curve can show θ instead of t.
    EXPECT_EQ(parameterRangeText(0, kPi, "\u03b8", AngleUnit::Rad), "0 \u2264 \u03b8 \u2264 \u03c0");
}

TEST(LiteralLine, RecognisesNumberAndPointLiterals) {
    struct Row {
        const char* text;
        LiteralLine kind;
    };
    // A literal line is a name, an equals sign and one signed decimal or one point of such
    // decimals. Fractions, exponents and sums make it None. The word let counts as a keyword only
    // when it stands alone, so letter is an ordinary name. U+2212 is accepted as a minus, and a
    // point may be followed by a condition in braces.
    const Row rows[] = {
        {"const a = 0.5", LiteralLine::Number}, {"let a = -2", LiteralLine::Number},
        {"a=\u22123.25", LiteralLine::Number},  {"a_1 = .5", LiteralLine::Number},
        {"let P = (1, 2)", LiteralLine::Point}, {"P = (0.5, -2) {x > 0}", LiteralLine::Point},
        {"a = 1/2", LiteralLine::None},         {"a = 2e5", LiteralLine::None},
        {"a = -", LiteralLine::None},           {"0.5", LiteralLine::None},
        {"(1, 2)", LiteralLine::None},          {"P = (1, 2) + (0, 1)", LiteralLine::None},
        {"letter = 2", LiteralLine::Number},    {"_a = 2", LiteralLine::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(literalLineKind(row.text), row.kind);
    }
}

// A value result as a line yields it, evaluated from the line's own text.
LineResult valueLine(const std::string& source) {
    Statement stmt = parseStatement(source);
    // A statement has just one type, so at most one of the checks below fills expr. It stays null
    // for any other type, so the rows must be expressions, definitions or relations.
    NodePtr expr;
    if (const auto* e = stmt.as<ExprStatement>()) expr = e->expr;
    if (const auto* d = stmt.as<DefineStatement>()) expr = d->body;
    if (const auto* r = stmt.as<RelationStatement>()) expr = r->right; // a = 2 without let
    LineResult result;
    result.status = LineStatus::Value;
    result.value = evaluate(expr, EmptyEnvironment{}, EngineSettings{});
    // The text has to come from the value just stored, because the decimals on display are taken
    // from it.
    result.text = formatValue(*result.value);
    return result;
}

TEST(ValuePresentation, ShowsExactFormsWithTheDecimalAsANote) {
    struct Row {
        const char* line;
        NumberForm form;
        PresentationKind kind;
        const char* display;
    };
    const auto exact = NumberForm::Exact;
    const auto decimal = NumberForm::Decimal;
    // In exact form a recognised value is shown as exact = decimal, and a point needs every
    // coordinate to be whole or recognised, so (3, e) stays decimal. A number literal isn't turned
    // into a fraction. A point literal is hidden when its display would only repeat the line, but
    // (0.5, 2) in exact form adds something new, (1/2, 2). Lists stay decimal, and 0xff keeps its
    // base.
    const Row rows[] = {
        {"sqrt(2)", exact, PresentationKind::Math, "sqrt(2) = 1.41421356237"},
        {"sqrt(2)", decimal, PresentationKind::Text, "1.41421356237"},
        {"1/3", exact, PresentationKind::Math, "1/3 = 0.333333333333"},
        {"100pi", exact, PresentationKind::Math, "100pi = 314.159265359"},
        {"e^5", exact, PresentationKind::Text, "148.413159103"},
        {"3", exact, PresentationKind::Text, "3"},
        {"const a = 0.5", exact, PresentationKind::Text, "0.5"},
        {"let a = 1/4", exact, PresentationKind::Math, "1/4 = 0.25"},
        {"(1/2, 1/3)", exact, PresentationKind::Math, "(1/2, 1/3) = (0.5, 0.333333333333)"},
        {"(3, sqrt(2)/2)", exact, PresentationKind::Math, "(3, sqrt(2)/2) = (3, 0.707106781187)"},
        {"(1/2, 1/3)", decimal, PresentationKind::Text, "(0.5, 0.333333333333)"},
        {"(3, e)", exact, PresentationKind::Text, "(3, 2.71828182846)"},
        {"let P = (1, 2)", exact, PresentationKind::Hidden, ""},
        {"let P = (0.5, 2)", exact, PresentationKind::Math, "(1/2, 2)"},
        {"let P = (0.5, 2)", decimal, PresentationKind::Hidden, ""},
        {"1e20", exact, PresentationKind::Text, "1 \u00d7 10^20"},
        {"[0.5, 1/3]", exact, PresentationKind::Text, "[0.5, 0.333333333333]"},
        {"0xff", exact, PresentationKind::Text, "0xff"},
        {"1/0", exact, PresentationKind::Text, "undefined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.line) + " / " + std::string(numberFormText(row.form)));
        LineResult result;
        // A row that throws is reported as one failure and skipped; without the catch it would end
        // the test and leave the later rows unchecked.
        try {
            result = valueLine(row.line);
        } catch (...) {
            ADD_FAILURE() << "line did not evaluate";
            continue;
        }
        ValuePresentation p = presentValue(result, row.line, row.form);
        // The kind is checked apart from the text, because the display string alone doesn't say
        // whether it is set as math or as plain text.
        EXPECT_EQ(p.kind, row.kind);
        EXPECT_EQ(valueDisplayText(result, row.line, row.form), row.display);
    }
}

TEST(ValuePresentation, ComplexNumbersTakeFractionsFromTheirParts) {
    LineResult result;
    result.status = LineStatus::Value;
    // Each part is searched separately and the sign joins them, giving 1/2 - 1/4i.
    result.value = Value::number({0.5, -0.25});
    result.text = formatValue(*result.value);
    EXPECT_EQ(valueDisplayText(result, "z", NumberForm::Exact), "1/2 - 1/4i = 0.5 - 0.25i");
    // A part that only rounds to 0.5 in the 12-digit text stays a decimal.
    result.value = Value::number({0.5 + 1e-14, 1});
    // The text must be made again after the value changes. It reads 0.5 for the real part,
    // although the double is about 90 ulps away from 1/2, so the fraction has to be judged on the
    // double and not on its text.
    result.text = formatValue(*result.value);
    EXPECT_EQ(valueDisplayText(result, "z", NumberForm::Exact), "0.5 + i");
}

TEST(ValuePresentation, SymbolicAnswersShowTheirExactTextOrAreMarkedNumeric) {
    LineResult integral;
    integral.status = LineStatus::Value;
    integral.value = Value::number(1.0 / 3);
    integral.text = "0.333333333333";
    // This exact text becomes the math part, while the decimal moves into a note with an
    // approximate sign. In decimal form only the decimal remains.
    integral.exact = "1/3";
    const char* line = "integrate(x^2, x, 0, 1)";
    ValuePresentation shown = presentValue(integral, line, NumberForm::Exact);
    EXPECT_EQ(shown.kind, PresentationKind::Math);
    EXPECT_EQ(shown.math, "1/3");
    EXPECT_EQ(shown.note.plain(), "\u2248 0.333333333333");
    EXPECT_EQ(valueDisplayText(integral, line, NumberForm::Decimal), "0.333333333333");

    LineResult numeric;
    numeric.status = LineStatus::Value;
    numeric.value = Value::number(0.5);
    numeric.text = "0.5";
    // Without this flag, 0.5 would be shown as 1/2 = 0.5. A numerical result may only lie near a
    // fraction, so it keeps its decimal, marked as approximate.
    numeric.numeric = true;
    // Found numerically: no fraction is read into it even in the exact form.
    ValuePresentation approx = presentValue(numeric, "integrate(f(x), x, 0, 1)", NumberForm::Exact);
    EXPECT_EQ(approx.kind, PresentationKind::Text);
    EXPECT_EQ(approx.text.plain(), "\u2248 0.5");
    EXPECT_EQ(approx.note.plain(), "found numerically");
}

TEST(ValuePresentation, InfiniteAnswersShowAsInfinityWhileUndefinedStaysUndefined) {
    struct Row {
        double value;
        const char* text;
        const char* shown;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The first and last rows hold the same infinite double and differ only in their text, so the
    // text must decide between the infinity sign and undefined.
    for (const Row& row :
         {Row{inf, "inf", "\u221e"}, Row{-inf, "-inf", "\u2212\u221e"}, Row{inf, "undefined", "undefined"}}) {
        SCOPED_TRACE(row.text);
        LineResult r;
        r.status = LineStatus::Value;
        r.value = Value::number(row.value);
        r.text = row.text;
        for (NumberForm form : {NumberForm::Exact, NumberForm::Decimal})
            EXPECT_EQ(valueDisplayText(r, "limit(1/x^2, x, 0)", form), row.shown);
    }
}

TEST(ValuePresentation, MatricesShapesPointSetsAndFitsHaveTheirOwnForms) {
    // One result is reused for all kinds below, so value and text must be replaced together each
    // time, or the presentation would mix two answers.
    LineResult result;
    result.status = LineStatus::Value;

    Matrix m = Matrix::zeros(2, 2);
    m.at(0, 0) = {1, 0};
    m.at(0, 1) = {1e20, 0};
    // Matrix entries stay decimal even in exact form, so this one is expected as 0.5 and not as
    // 1/2.
    m.at(1, 0) = {0.5, 0};
    m.at(1, 1) = {0, 1};
    result.value = Value::matrix(m);
    result.text = formatValue(*result.value);
    ValuePresentation grid = presentValue(result, "A", NumberForm::Exact);
    // These checks stop the test on failure, because the lines after them index into the grid and
    // would read past its end if it were empty.
    ASSERT_EQ(grid.kind, PresentationKind::Grid);
    ASSERT_EQ(grid.grid.size(), 2u);
    EXPECT_EQ(grid.grid[0][1].html(), "1 \u00d7 10<sup>20</sup>");
    EXPECT_EQ(grid.grid[1][0].plain(), "0.5");
    // The accessible text gives the size first and keeps 1e+20 in its plain spelling, with no
    // raised exponent.
    EXPECT_EQ(grid.accessible, "2 \u00d7 2: [[1, 1e+20], [0.5, i]]");

    result.value = Value::boolean(false);
    result.text = formatValue(*result.value);
    EXPECT_EQ(valueDisplayText(result, "b", NumberForm::Exact), "False");

    Shape circle;
    circle.type = ShapeType::Circle;
    // Only the radius is set; the centre in the expected text, (0, 0), is the one a new shape
    // starts with.
    circle.r = 2;
    result.value = Value::shape(circle);
    result.text = formatValue(*result.value);
    EXPECT_EQ(valueDisplayText(result, "circle((0, 0), 2)", NumberForm::Exact),
              "Circle, centre (0, 0), radius 2");

    // Only the number of points matters, so they are left as constructed. The sizes 1 and 3 cover
    // the singular and plural wording.
    for (size_t n : {1u, 3u}) {
        result.value = Value::points(std::vector<Point2>(n));
        result.text = formatValue(*result.value);
        EXPECT_EQ(valueDisplayText(result, "S", NumberForm::Exact),
                  std::to_string(n) + (n == 1 ? " point, plotted" : " points, plotted"));
    }

    // The coefficients run from slope to intercept, so {2, 1} reads y = 2x + 1, and the last
    // number appears in the note as R².
    result.value = Value::fit(Fit{FitModel::Linear, {2, 1}, 0.98});
    result.text = formatValue(*result.value);
    ValuePresentation fit = presentValue(result, "linreg(X, Y)", NumberForm::Exact);
    EXPECT_EQ(fit.kind, PresentationKind::Math);
    EXPECT_EQ(fit.math, "y = 2x + 1");
    EXPECT_EQ(fit.note.plain(), "R\u00b2 = 0.98");
}

TEST(ValuePresentation, OtherStatusesHaveNone) {
    LineResult error;
    // No value is set here, so the status has to be looked at before the value is read. The result
    // is a hidden presentation with empty text, and the error message isn't repeated there.
    error.status = LineStatus::Error;
    error.message = "x is not defined";
    EXPECT_EQ(presentValue(error, "x", NumberForm::Exact).kind, PresentationKind::Hidden);
    EXPECT_EQ(valueDisplayText(error, "x", NumberForm::Exact), "");
}

} // namespace
} // namespace engine
