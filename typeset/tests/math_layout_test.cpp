// Geometry of typeset formulas: the relations TeX's rules promise (where a
// superscript sits, how a fraction straddles the axis, what a radical
// clears, how delimiters grow), checked on the laid-out boxes.
#include "typeset/layout/delimiters.h"
#include "typeset/layout/font_metrics.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/layout/math_layout.h"
#include "typeset/layout/tex_parser.h"

#include "engine/tests/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace typeset {
namespace {

// Tolerance in ems for values that should agree apart from rounding; looser checks below give
// their own.
constexpr double kEps = 1e-6;
constexpr double kMu = 1.0 / 18.0; // one mu in text style

MathBox tex(std::string_view source, bool display = false) {
    LayoutOptions options;
    options.display = display;
    return typesetTex(source, options);
}

// The n-th glyph with this character, in the order the layout placed them.
const BoxGlyph* glyphOf(const MathBox& box, char32_t code, int n = 0) {
    // n goes down only on a match, because && stops at a different code; n = 1 therefore skips one
    // match and returns the second.
    for (const BoxGlyph& g : box.glyphs)
        if (g.code == code && n-- == 0) return &g;
    // The result points into box.glyphs, so the box must outlive it, and a character that was not
    // laid out gives null. Tests that keep the pointer keep the box in a variable as well.
    return nullptr;
}

// Metrics are per em of glyph size, so callers multiply by g.size. A glyph missing from the tables
// fails the test but yields zero metrics, so the rest of the test can still run.
GlyphMetrics metricsOf(const BoxGlyph& g) {
    auto m = findGlyph(g.font, g.code);
    EXPECT_TRUE(m.has_value());
    return m.value_or(GlyphMetrics{});
}

// For a glyph on the baseline with height 0.43 and size 0.7 the top is at 0 - 0.301 = -0.301:
// above the baseline is negative.
double inkTop(const BoxGlyph& g) { return g.y - metricsOf(g).height * g.size; } // y downward
double inkBottom(const BoxGlyph& g) { return g.y + metricsOf(g).depth * g.size; }

// ---- metrics ----

TEST(FontMetrics, TablesAreSortedAndCoverTheBasicCharacters) {
    for (std::size_t f = 0; f < metrics::kFontTableCount; ++f) {
        const metrics::FontTable& table = metrics::kFontTables[f];
        SCOPED_TRACE(table.file);
        ASSERT_GT(table.count, 0u);
        // Strictly ascending, so a code listed twice fails as well as one out of order.
        for (std::size_t i = 1; i < table.count; ++i)
            EXPECT_LT(table.glyphs[i - 1].code, table.glyphs[i].code);
    }
    for (char32_t c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(findGlyph(TexFont::MathItalic, c));
    for (char32_t c = '0'; c <= '9'; ++c) EXPECT_TRUE(findGlyph(TexFont::MainRegular, c));
    // A Hangul syllable is outside the table of this face, and Fallback finds nothing even for a
    // plain letter. Lookups must report this as an empty result, not as some other glyph.
    EXPECT_FALSE(findGlyph(TexFont::MainRegular, U'\uAC00'));
    EXPECT_FALSE(findGlyph(TexFont::Fallback, 'x'));
}

TEST(FontMetrics, GlyphBoxesHaveTheShapesOfTheirLetters) {
    auto x = *findGlyph(TexFont::MathItalic, 'x');
    auto f = *findGlyph(TexFont::MathItalic, 'f');
    auto one = *findGlyph(TexFont::MainRegular, '1');
    EXPECT_NEAR(x.height, 0.43, 0.02); // x-height
    EXPECT_LT(x.depth, 0.02);
    EXPECT_GT(f.depth, 0.15);  // the math italic f descends
    EXPECT_GT(f.italic, 0.05); // and leans past its advance
    EXPECT_NEAR(x.italic, 0.0, 0.01);
    EXPECT_NEAR(one.advance, 0.5, kEps); // digits are half an em
    auto small = *findGlyph(TexFont::Size1, '(');
    auto large = *findGlyph(TexFont::Size4, '(');
    EXPECT_LT(small.height + small.depth, large.height + large.depth);
}

TEST(FontMetrics, ParametersFollowTeXsOrder) {
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        // Index 0 serves both display and text style in the tests below. There sup1, num1 and
        // delim1 belong to display, sup2, num2 and delim2 to text, and sup3 to cramped text.
        const MathParams& p = mathParams(size);
        EXPECT_GT(p.sup1, p.sup2);
        EXPECT_GT(p.sup2, p.sup3);
        EXPECT_GT(p.num1, p.num2);
        EXPECT_GT(p.delim1, p.delim2);
        EXPECT_NEAR(p.axisHeight, 0.25, kEps);
    }
    EXPECT_NEAR(mathParams(0).ruleThickness, 0.04, kEps);
}

// ---- spacing ----

TEST(MathSpacing, AtomClassesGetTeXsSpaces) {
    // Each part is laid out alone, where it has no neighbour and so gets no space between atoms.
    // What the whole formula has beyond the summed widths is then the spacing: for a+b it is 2 *
    // 4/18 = 0.444 em. A negative value, as for \!, pulls the parts together.
    struct Case {
        const char* formula;
        const char* parts; // laid out one by one, then summed
        double space;      // the spaces between them, in ems
    } cases[] = {
        {"a+b", "a|+|b", 2 * 4 * kMu},
        {"a=b", "a|=|b", 2 * 5 * kMu},
        {"a\\le b", "a|\\le|b", 2 * 5 * kMu},
        {"-b", "-|b", 0},                 // a sign, not an operation
        {"a+", "a|+", 0},                 // nothing on the right: an ordinary sign
        {"(-a)", "(|-|a|)", 0},           // after an opening
        {"a=-b", "a|=|-|b", 2 * 5 * kMu}, // after a relation
        {"a,b", "a|,|b", 3 * kMu},        // thin space after punctuation only
        {"\\sin x", "\\sin|x", 3 * kMu},
        {"\\sin(x)", "\\sin|(|x|)", 0},
        {"2\\cdot 3", "2|\\cdot|3", 2 * 4 * kMu},
        {"a\\,b", "a|b", 3 * kMu},
        {"a\\quad b", "a|b", 1.0},
        {"a\\!b", "a|b", -3 * kMu},
        {"\\frac{1}{2}x", "\\frac{1}{2}|x", 0},               // a fraction is ordinary, as in LaTeX
        {"\\left(a\\right)b", "\\left(a\\right)|b", 3 * kMu}, // \left...\right is inner
        {"x^{a+b}", "x^{a}|x^{+}|x^{b}", 0},                  // no spaces in scripts (see below)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        double sum = 0;
        std::string parts = c.parts;
        std::size_t start = 0;
        // Cuts the parts at each bar. For "a|+" the first pass takes "a" and moves start to 2; the
        // second finds no bar, takes the rest and leaves the loop.
        while (start <= parts.size()) {
            std::size_t bar = parts.find('|', start);
            std::string part =
                parts.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            sum += tex(part).width;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // The sum over the parts does not fit this row: each part has its own x and its own space
        // after the script. The expected width is built from single glyphs instead.
        if (std::string(c.formula) == "x^{a+b}") {
            // x plus a script of three glyphs at 0.7 with nothing between them.
            MathBox whole = tex(c.formula);
            // Widths at text size, scaled by 0.7 below for the script, plus 0.05 em that the whole
            // has beyond its glyphs. Had the plus kept its text spacing, the width would miss by
            // far more than the tolerance.
            double glyphs = tex("x").width + 0.05;
            for (const char* g : {"a", "+", "b"}) glyphs += tex(g).width * 0.7;
            EXPECT_NEAR(whole.width, glyphs, 1e-3);
            continue;
        }
        EXPECT_NEAR(tex(c.formula).width, sum + c.space, 1e-6);
    }
}

// ---- scripts ----

TEST(MathScripts, SuperscriptRisesByTheStylesParameter) {
    // Text style: at least sup2; display: sup1; cramped (under a root): sup3.
    MathBox textBox = tex("x^2"), displayBox = tex("x^2", true), root = tex("\\sqrt{x^2}");
    // These pointers reach into the three boxes above, which is why the boxes are named variables
    // and not temporaries.
    const BoxGlyph* text = glyphOf(textBox, '2');
    const BoxGlyph* display = glyphOf(displayBox, '2');
    const BoxGlyph* cramped = glyphOf(root, '2');
    ASSERT_TRUE(text && display && cramped);
    EXPECT_NEAR(text->size, 0.7, kEps);
    // A raised script has a negative y, so the sign is turned before comparing with the parameter.
    EXPECT_NEAR(-text->y, mathParams(0).sup2, 1e-6);
    EXPECT_NEAR(-display->y, mathParams(0).sup1, 1e-6);
    const BoxGlyph* x = glyphOf(root, 'x');
    // Measured from the baseline of the x, so that only the rise of the script over its base
    // counts.
    EXPECT_NEAR(x->y - cramped->y, mathParams(0).sup3, 1e-6);
}

TEST(MathScripts, SubscriptAndBothTogetherKeepTheirDistances) {
    MathBox sub = tex("x_1");
    // A subscript alone drops by sub1; with a superscript present, the check below asks for at
    // least sub2.
    EXPECT_NEAR(glyphOf(sub, '1')->y, mathParams(0).sub1, 1e-6);

    MathBox both = tex("x_1^2");
    const BoxGlyph* sup = glyphOf(both, '2');
    const BoxGlyph* low = glyphOf(both, '1');
    double gap = inkTop(*low) - inkBottom(*sup);
    // 4 * 0.04 is 0.16 em; with both tolerances a gap from 0.139 em upward passes.
    EXPECT_GE(gap + 1e-3, 4 * mathParams(0).ruleThickness - 0.02); // 4θ between the boxes
    EXPECT_GE(low->y, mathParams(0).sub2 - 1e-6);
    // Both start at the same x for an upright base.
    EXPECT_NEAR(tex("1_1^2").glyphs[1].x, tex("1_1^2").glyphs[2].x, 1e-9);
}

TEST(MathScripts, ItalicCorrectionPushesTheSuperscriptOnly) {
    MathBox f = tex("f_1^2");
    auto fm = *findGlyph(TexFont::MathItalic, 'f');
    // The slanted f leans past its advance at the top, so the upper script moves right by the
    // italic correction while the lower one starts at the advance itself. With the correction on
    // both, the subscript would stand too far from the stem.
    EXPECT_NEAR(glyphOf(f, '2')->x, fm.advance + fm.italic, 1e-6);
    EXPECT_NEAR(glyphOf(f, '1')->x, fm.advance, 1e-6);
}

// Smaller y means higher. The temporary boxes last until the end of the full expression, so the
// pointers glyphOf returns may be used within the statement but not kept after it.
TEST(MathScripts, ABoxNucleusLiftsItsSuperscriptFromItsTop) {
    // (a)^2 drops the script from the group's top: higher than on a letter.
    EXPECT_LT(glyphOf(tex("{(a)}^2"), '2')->y, glyphOf(tex("a^2"), '2')->y - 0.01);
    // Primes are superscript primes.
    MathBox prime = tex("f'");
    MathBox explicitPrime = tex("f^{\\prime}");
    EXPECT_NEAR(prime.width, explicitPrime.width, kEps);
    EXPECT_NEAR(glyphOf(prime, 0x2032)->y, glyphOf(explicitPrime, 0x2032)->y, kEps);
    // f, two separate primes, the parentheses and x make six: a double prime is two glyphs and not
    // one combined character.
    EXPECT_EQ(tex("f''(x)").glyphs.size(), 6u);
}

// The sizes go 1.0, 0.7, 0.5 and stay at 0.5, so deeper nesting never becomes unreadably small.
TEST(MathScripts, NestedScriptsShrinkTwiceThenStop) {
    MathBox box = tex("x^{2^{n^{k}}}");
    EXPECT_NEAR(glyphOf(box, '2')->size, 0.7, kEps);
    EXPECT_NEAR(glyphOf(box, 'n')->size, 0.5, kEps);
    EXPECT_NEAR(glyphOf(box, 'k')->size, 0.5, kEps);
    EXPECT_LT(glyphOf(box, 'n')->y, glyphOf(box, '2')->y);
}

// ---- fractions ----

TEST(MathFraction, BarSitsOnTheAxisBetweenNumeratorAndDenominator) {
    for (bool display : {false, true}) {
        SCOPED_TRACE(display);
        MathBox box = tex("\\frac{a}{b}", display);
        ASSERT_EQ(box.rules.size(), 1u);
        const BoxRule& bar = box.rules[0];
        const double theta = mathParams(0).ruleThickness;
        EXPECT_NEAR(bar.height, theta, kEps);
        // bar.y is the top edge. With a thickness of 0.04 and the axis at 0.25 it must be -0.27,
        // since -(-0.27 + 0.02) = 0.25.
        EXPECT_NEAR(-(bar.y + bar.height / 2), mathParams(0).axisHeight, kEps);
        const BoxGlyph* a = glyphOf(box, 'a');
        const BoxGlyph* b = glyphOf(box, 'b');
        // Display style asks for three rule widths, 0.12 em, on each side of the bar; text style
        // asks for one, 0.04 em.
        double clearance = display ? 3 * theta : theta;
        EXPECT_GE(bar.y - inkBottom(*a), clearance - 0.02);
        EXPECT_GE(inkTop(*b) - (bar.y + bar.height), clearance - 0.02);
        EXPECT_NEAR(-a->y, display ? mathParams(0).num1 : mathParams(0).num2, 0.02);
        // The parts are set one style down: text size inside a display fraction, script size
        // inside an inline one.
        EXPECT_NEAR(a->size, display ? 1.0 : 0.7, kEps);
        // Null delimiters on both sides; the bar spans the wider part.
        EXPECT_NEAR(bar.x, kNullDelimiterSpace, kEps);
        // The space of an empty delimiter on each side belongs to the width, so neighbours do not
        // touch the bar.
        EXPECT_NEAR(box.width, bar.width + 2 * kNullDelimiterSpace, kEps);
    }
}

TEST(MathFraction, NumeratorAndDenominatorAreCentred) {
    MathBox box = tex("\\frac{1}{222}");
    const BoxRule& bar = box.rules[0];
    const BoxGlyph* one = glyphOf(box, '1');
    // At script size a digit is 0.5 * 0.7 = 0.35 em wide and the bar over 222 is 1.05 em, so the 1
    // starts 0.35 em into the bar.
    double oneWidth = metricsOf(*one).advance * one->size;
    EXPECT_NEAR(one->x + oneWidth / 2, bar.x + bar.width / 2, 1e-6);
    // The wider part sets the bar's width and so starts flush with it.
    EXPECT_NEAR(glyphOf(box, '2')->x, bar.x, 1e-6);
}

TEST(MathFraction, NestedFractionsStepDownTheStyles) {
    MathBox box = tex("\\frac{\\frac{a}{b}}{c}", true);
    EXPECT_NEAR(glyphOf(box, 'a')->size, 0.7, kEps); // D -> T -> S
    EXPECT_NEAR(glyphOf(box, 'c')->size, 1.0, kEps); // D -> T
    EXPECT_EQ(box.rules.size(), 2u);
    // \dfrac sets display style inside an inline formula, and \tfrac text style inside a display
    // one, so the surrounding style must not decide here.
    EXPECT_NEAR(glyphOf(tex("\\dfrac{a}{b}"), 'a')->size, 1.0, kEps);
    EXPECT_NEAR(glyphOf(tex("\\tfrac{a}{b}", true), 'a')->size, 0.7, kEps);
}

// The parentheses take their size from a parameter of the style, not from n and k. The same
// content therefore gets two different faces.
TEST(MathFraction, BinomialHasNoBarAndGrowingParentheses) {
    MathBox text = tex("\\binom{n}{k}");
    MathBox display = tex("\\binom{n}{k}", true);
    EXPECT_TRUE(text.rules.empty());
    const BoxGlyph* p = glyphOf(text, '(');
    const BoxGlyph* q = glyphOf(display, '(');
    ASSERT_TRUE(p && q);
    EXPECT_EQ(p->font, TexFont::Size1); // delim2 of text style: 1.01 em
    EXPECT_EQ(q->font, TexFont::Size3); // delim1 of display style: 2.39 em
    // There is no bar to keep the parts apart, so the ink itself is checked for overlap.
    EXPECT_LT(inkBottom(*glyphOf(display, 'n')), inkTop(*glyphOf(display, 'k')));
}

// ---- radicals ----

TEST(MathRadical, BarClearsTheRadicandAndJoinsTheSign) {
    for (bool display : {false, true}) {
        SCOPED_TRACE(display);
        MathBox box = tex("\\sqrt{x}", display);
        ASSERT_EQ(box.rules.size(), 1u);
        const BoxRule& bar = box.rules[0];
        const BoxGlyph* surd = glyphOf(box, 0x221A);
        const BoxGlyph* x = glyphOf(box, 'x');
        auto sm = metricsOf(*surd);
        double xHeight = findGlyph(TexFont::MathItalic, 'x')->height;
        double theta = 0.04;
        // The rule width plus a quarter of the x-height in display, or of the rule width in text,
        // where it comes to 0.04 + 0.01 = 0.05 em.
        double clearance = theta + (display ? mathParams(0).xHeight : theta) / 4;
        // The bound is eased by what the ink of x has above 0.431 em: a glyph 0.441 em high would
        // lower it by 0.01.
        EXPECT_GE(inkTop(*x) - (bar.y + bar.height), clearance - (xHeight - 0.431) - 1e-6);
        EXPECT_NEAR(bar.x, sm.advance * surd->size, kEps); // the bar starts where the sign ends
        EXPECT_NEAR(bar.y, inkTop(*surd), kEps);           // level with the sign's top
        EXPECT_NEAR(box.height, -bar.y + theta, kEps);     // a rule's width of space above
        EXPECT_NEAR(box.width, bar.x + bar.width, kEps);
    }
}

TEST(MathRadical, SignGrowsThenIsAssembled) {
    double previous = 0;
    for (int rows : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(rows);
        std::string body;
        // Puts the row separator between rows but not before the first, so three rows give three
        // lines and no empty one.
        for (int i = 0; i < rows; ++i) body += (i ? "\\\\" : "") + std::string("1");
        MathBox box = tex("\\sqrt{\\begin{matrix}" + body + "\\end{matrix}}");
        EXPECT_GT(box.height + box.depth, previous);
        previous = box.height + box.depth;
        // Three rows (3.6 em) outgrow the largest sign (3 em).
        bool assembled = glyphOf(box, 0xE000) != nullptr;
        EXPECT_EQ(assembled, rows >= 3);
    }
}

TEST(MathRadical, IndexIsSmallAndRaisedOverTheSign) {
    MathBox box = tex("\\sqrt[3]{x}");
    const BoxGlyph* three = glyphOf(box, '3');
    const BoxGlyph* surd = glyphOf(box, 0x221A);
    ASSERT_TRUE(three && surd);
    // The index is set at the smallest size even in an inline formula, not at the 0.7 of an
    // ordinary superscript.
    EXPECT_NEAR(three->size, 0.5, kEps);
    EXPECT_LT(three->y, -0.2);
    // It starts left of the middle of the sign, over its hook, yet must not stick out of the box
    // on the left.
    EXPECT_LT(three->x, surd->x + metricsOf(*surd).advance * surd->size / 2);
    EXPECT_GE(three->x, 0);
}

// ---- operators ----

TEST(MathOperator, SumTakesLimitsBelowAndAboveOnlyInDisplay) {
    MathBox display = tex("\\sum_{n=1}^{10}n", true);
    const BoxGlyph* sigma = glyphOf(display, 0x2211);
    ASSERT_TRUE(sigma);
    EXPECT_EQ(sigma->font, TexFont::Size2);
    // The sign is centred on the axis.
    EXPECT_NEAR(-(inkTop(*sigma) + inkBottom(*sigma)) / 2, mathParams(0).axisHeight, 0.01);
    // '=' occurs only in the lower limit and '0' only in the upper one, so a single code finds
    // each.
    const BoxGlyph* under = glyphOf(display, '=');
    const BoxGlyph* over = glyphOf(display, '0');
    EXPECT_GT(inkTop(*under), inkBottom(*sigma));
    EXPECT_LT(inkBottom(*over), inkTop(*sigma));
    EXPECT_LT(glyphOf(display, '1')->x, sigma->x + metricsOf(*sigma).advance); // under it, not after

    MathBox text = tex("\\sum_{n=1}^{10}n");
    const BoxGlyph* small = glyphOf(text, 0x2211);
    EXPECT_EQ(small->font, TexFont::Size1);
    // Inline, the limits become scripts: the lower one begins after the sign instead of under it.
    EXPECT_GT(glyphOf(text, '=')->x, small->x + metricsOf(*small).advance - 1e-6);
}

TEST(MathOperator, IntegralKeepsItsLimitsBesideAndLeansTheUpperOne) {
    MathBox box = tex("\\int_{0}^{1}x", true);
    const BoxGlyph* integral = glyphOf(box, 0x222B);
    ASSERT_TRUE(integral);
    EXPECT_EQ(integral->font, TexFont::Size2);
    auto m = metricsOf(*integral);
    // The same rule as for the scripts of f: the lower limit starts at the advance, the upper one
    // is moved on by the slant of the sign.
    EXPECT_NEAR(glyphOf(box, '0')->x, integral->x + m.advance, 1e-6);
    EXPECT_NEAR(glyphOf(box, '1')->x, integral->x + m.advance + m.italic, 1e-6);
    // \limits overrides the default, and a limit stacked over the sign makes the box taller than
    // one beside it.
    EXPECT_GT(tex("\\int\\limits_{0}^{1}x", true).height, box.height);
}

TEST(MathOperator, NamedOperatorsAreUprightAndLimLimitsGoBelowInDisplay) {
    MathBox lim = tex("\\lim_{x\\to 0}f", true);
    const BoxGlyph* l = glyphOf(lim, 'l');
    const BoxGlyph* arrow = glyphOf(lim, 0x2192);
    EXPECT_EQ(l->font, TexFont::MainRegular);
    EXPECT_GT(arrow->y, 0.3);
    // Glyphs 0 to 2 are l, i and m, so index 3 is the x of the limit.
    EXPECT_LT(tex("\\lim_{x\\to 0}f").glyphs[3].y, 0.5); // inline: a subscript
    MathBox name = tex("\\operatorname{sinh}x");
    EXPECT_EQ(glyphOf(name, 's')->font, TexFont::MainRegular);
    EXPECT_EQ(glyphOf(name, 'x')->font, TexFont::MathItalic);
}

// ---- delimiters ----

TEST(MathDelimiter, LeftRightGrowWithTheirContentAndCoverIt) {
    // Each pass wraps the body in one more fraction. Neighbouring depths may share a delimiter, so
    // the total height must not shrink but need not grow every time.
    double previous = 0;
    for (int depth = 0; depth < 6; ++depth) {
        SCOPED_TRACE(depth);
        std::string body = "x";
        for (int i = 0; i < depth; ++i) body = "\\frac{" + body + "}{y}";
        MathBox box = tex("\\left(" + body + "\\right)", true);
        MathBox inner = tex(body, true);
        double axis = mathParams(0).axisHeight;
        // The delimiter is centred on the axis, so the side that reaches farther from the axis
        // decides and is counted twice.
        double delta = std::max(inner.height - axis, inner.depth + axis);
        // TeX's rule: cover 90.1 percent of the doubled reach, or fall short by at most 0.5 em,
        // whichever is larger. A reach of 1 gives max(1.802, 1.5) = 1.802; a reach of 4 gives
        // max(7.208, 7.5) = 7.5.
        double needed = std::max(2 * delta * 0.901, 2 * delta - 0.5);
        MathBox paren = makeDelimiter('(', needed, axis, 1.0);
        EXPECT_GE(paren.height + paren.depth + 1e-9, needed);
        EXPECT_NEAR(paren.height - axis, paren.depth + axis, 1e-9); // centred on the axis
        EXPECT_GE(box.height + box.depth + 1e-9, previous);
        previous = box.height + box.depth;
    }
    EXPECT_GT(previous, 3.0); // past the largest single glyph: assembled
}

TEST(MathDelimiter, AssembledDelimitersUseTheirPieces) {
    MathBox brace = makeDelimiter('{', 6, 0.25, 1);
    // Upper hook, middle piece and lower hook of the left brace; all three must be there, or the
    // brace would have a gap.
    EXPECT_TRUE(glyphOf(brace, 0x23A7) && glyphOf(brace, 0x23A8) && glyphOf(brace, 0x23A9));
    EXPECT_TRUE(glyphOf(brace, 0x23AA, 1)); // extension on both sides of the middle
    EXPECT_GE(brace.height + brace.depth, 6 - 1e-9);
    MathBox bar = makeDelimiter('|', 4, 0.25, 1);
    EXPECT_TRUE(glyphOf(bar, 0x2223));
    MathBox angle = makeDelimiter(0x27E8, 5, 0.25, 1); // no pieces: the largest, magnified
    EXPECT_GT(angle.glyphs[0].size, 1.0);
    // Code 0 stands for the empty delimiter: it draws nothing but still takes up its width,
    // whatever height is asked for.
    MathBox empty = makeDelimiter(0, 5, 0.25, 1);
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_NEAR(empty.width, kNullDelimiterSpace, kEps);
}

TEST(MathDelimiter, SmallContentKeepsTheTextParenthesis) {
    // The x needs less height than the ordinary parenthesis has, so no larger face is used and the
    // width equals that of plain (x).
    MathBox box = tex("\\left(x\\right)");
    EXPECT_EQ(glyphOf(box, '(')->font, TexFont::MainRegular);
    EXPECT_NEAR(box.width, tex("(x)").width, kEps);
    // The \big family names its size outright; the small content plays no part in the choice.
    EXPECT_EQ(glyphOf(tex("\\bigl(x\\bigr)"), '(')->font, TexFont::Size1);
    EXPECT_EQ(glyphOf(tex("\\Bigl(x\\Bigr)"), '(')->font, TexFont::Size2);
}

// ---- arrays ----

TEST(MathArray, MatrixCellsFormCentredColumnsAroundTheAxis) {
    MathBox box = tex("\\begin{pmatrix}1&2&3\\\\4&5&6\\\\7&8&9\\end{pmatrix}");
    // Indexed by the digit itself, so g[1], g[4] and g[7] are the first column and g[0] stays
    // null.
    const BoxGlyph* g[10] = {};
    for (char32_t c = '1'; c <= '9'; ++c) g[c - '0'] = glyphOf(box, c);
    EXPECT_NEAR(g[1]->x, g[4]->x, kEps);
    EXPECT_LT(g[1]->x, g[2]->x);
    EXPECT_NEAR(g[2]->x - g[1]->x, 0.5 + 1.0, kEps); // a digit and the column gap
    EXPECT_NEAR(g[1]->y, g[3]->y, kEps);
    EXPECT_NEAR(g[5]->y - g[2]->y, g[8]->y - g[5]->y, kEps);
    // Rows on struts (0.84 above, 0.36 below), the whole centred on the axis:
    // the middle baseline sits (0.84 - 0.36) / 2 below the axis.
    EXPECT_NEAR((g[1]->y + g[7]->y) / 2, -mathParams(0).axisHeight + 0.24, 1e-6);
    InkBounds ink = inkBounds(box);
    EXPECT_LT(ink.top, inkTop(*g[1]) - 0.1); // the parentheses reach past the cells
    EXPECT_GT(ink.bottom, inkBottom(*g[9]) + 0.1);
}

TEST(MathArray, CasesAlignValuesAndConditionsLeft) {
    MathBox box = tex("\\begin{cases}-x&(x<0)\\\\x^{2}&\\end{cases}");
    const BoxGlyph* brace = glyphOf(box, '{');
    ASSERT_TRUE(brace);
    const BoxGlyph* minus = glyphOf(box, 0x2212);
    // The third x in layout order: the first row holds two, in -x and in the condition, so this
    // one is the base of x^{2}.
    const BoxGlyph* secondX = glyphOf(box, 'x', 2);
    EXPECT_NEAR(minus->x, secondX->x, kEps);
    // The 2 stands inside the first column, so a column gap of one em puts the parenthesis well
    // past this bound. The empty last cell must not disturb the alignment.
    EXPECT_GT(glyphOf(box, '(')->x, glyphOf(box, '2')->x + 0.9); // a quad between the columns
    // A row of 1.2 em stretched by 1.2 gives at least 1.44 em between the baselines.
    EXPECT_GT(secondX->y - minus->y, 1.2 * 1.2 - 1e-6);          // \arraystretch 1.2
}

// ---- accents and fonts ----

TEST(MathAccent, AccentsSitAboveTheirBase) {
    for (const char* name : {"hat", "bar", "vec", "dot", "ddot", "tilde", "widehat"}) {
        SCOPED_TRACE(name);
        MathBox box = tex(std::string("\\") + name + "{x}");
        ASSERT_EQ(box.glyphs.size(), 2u);
        // The layout places the base first and its accent after it; the indices depend on that
        // order.
        const BoxGlyph& x = box.glyphs[0];
        const BoxGlyph& accent = box.glyphs[1];
        EXPECT_LT(inkBottom(accent), inkTop(x));
        auto am = metricsOf(accent);
        // The ink of an accent need not be centred in its advance, so the middle of the ink is
        // used and not the glyph's origin.
        double centre = accent.x + (am.inkLeft + am.inkRight) / 2;
        EXPECT_NEAR(centre, metricsOf(x).advance / 2, 0.05); // over the letter, skewed a little
        EXPECT_GT(box.height, tex("x").height);
    }
    MathBox over = tex("\\overline{AB}");
    ASSERT_EQ(over.rules.size(), 1u);
    // The lower edge of the rule must be above the top of the letters, which lies at minus their
    // height.
    EXPECT_LT(over.rules[0].y + over.rules[0].height, -tex("AB").height);
    MathBox arrow = tex("\\overrightarrow{ABCD}");
    ASSERT_EQ(arrow.rules.size(), 1u); // the shaft
    EXPECT_NEAR(arrow.rules[0].x, 0, kEps);
}

TEST(MathFonts, FontCommandsAndTextChooseTheirFaces) {
    EXPECT_EQ(tex("\\mathrm{d}").glyphs[0].font, TexFont::MainRegular);
    EXPECT_EQ(tex("\\mathbb{R}").glyphs[0].font, TexFont::AmsRegular);
    EXPECT_EQ(tex("\\mathbf{v}").glyphs[0].font, TexFont::MainBold);
    EXPECT_EQ(tex("\\alpha").glyphs[0].font, TexFont::MathItalic);
    // Capital Greek is upright by default, while the small \alpha above is italic.
    EXPECT_EQ(tex("\\Gamma").glyphs[0].font, TexFont::MainRegular);
    MathBox text = tex("\\text{a b}");
    EXPECT_EQ(text.glyphs[0].font, TexFont::MainRegular);
    // The space in \text yields no glyph, so index 1 is already the b; the space shows only as
    // 0.3333 em added to its position.
    EXPECT_NEAR(text.glyphs[1].x - text.glyphs[0].x, findGlyph(TexFont::MainRegular, 'a')->advance + 0.3333,
                1e-6);
    MathBox negated = tex("\\ne");
    EXPECT_EQ(negated.glyphs.size(), 2u); // = with the slash over it
}

// ---- errors and hostile input ----

TEST(MathErrors, UnknownCommandsShowTheirNameInRed) {
    MathBox box = tex("x+\\foo{y}");
    std::u32string red;
    // Gathers the flagged glyphs in layout order. Equality with the name shows that x, the plus
    // and the argument y are not marked as errors.
    for (const BoxGlyph& g : box.glyphs)
        if (g.error) red.push_back(g.code);
    EXPECT_EQ(red, U"\\foo");
    EXPECT_TRUE(glyphOf(box, 'y')); // the argument still shows
}

TEST(MathErrors, MalformedInputNeverBreaksTheLayout) {
    // Unclosed groups, missing arguments, stray closers, doubled scripts and bytes that are not
    // valid UTF-8. The test asks only that a layout comes back with finite numbers, not what it
    // looks like.
    std::vector<std::string> inputs = {
        "",
        "{",
        "}",
        "}}{{",
        "\\",
        "\\frac",
        "\\frac{",
        "\\frac{1}",
        "x^",
        "^",
        "_{",
        "x^^^2",
        "x__1",
        "\\left(",
        "\\right)",
        "\\left\\right",
        "\\left( x",
        "\\begin{pmatrix}1&2",
        "\\end{cases}",
        "\\begin{cases}",
        "\\begin{unknown}a&b\\end{unknown}",
        "\\sqrt[",
        "\\sqrt[3",
        "&&\\\\",
        "''''",
        "\xff\xfe\xc3",
        "\\text{",
        "\\text{a\\%b}",
        "\\operatorname",
        "\\mathbb",
        "\\hat",
        "\\binom{}{}",
        "\\sqrt{}",
        "\\frac{}{}",
        "\\left.\\right.",
        "\\not",
        "\\big",
        "\\begin{array}",
        "\\\\[",
        "x'^",
        "\\limits",
        "\\sum\\limits\\nolimits_0",
        "\\int^",
        "\\begin{matrix}\\\\\\\\\\end{matrix}",
    };
    std::string deep;
    // Recursion that went one level deeper per brace without a limit could exhaust the stack, and
    // that would end the whole test program instead of failing one check.
    for (int i = 0; i < 5000; ++i) deep += "{";
    inputs.push_back(deep);
    std::string fractions, roots, powers;
    // The same depth problem through commands that also build boxes: each level opens another
    // fraction, root or script, and none is closed.
    for (int i = 0; i < 1000; ++i) {
        fractions += "\\frac{";
        roots += "\\sqrt{";
        powers += "x^{";
    }
    inputs.insert(inputs.end(), {fractions, roots, powers});
    for (const std::string& input : inputs) {
        // The trace is cut to 40 characters so that the very long inputs do not flood a failure
        // message.
        SCOPED_TRACE(input.substr(0, 40));
        for (bool display : {false, true}) {
            MathBox box = tex(input, display);
            // One NaN or infinity would spread through every sum it enters, so the box is checked
            // first and then each glyph position.
            EXPECT_TRUE(std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth));
            for (const BoxGlyph& g : box.glyphs) EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
        }
    }
}

// ---- cache and ink ----

TEST(FormulaCache, ReusesLayoutsAndForgetsTheOldest) {
    // With room for two, the inline and the display layout of x^2 fill the cache, so y pushes out
    // the inline one, which was used longest ago.
    FormulaCache cache(2);
    auto a = cache.get("x^2", false);
    EXPECT_EQ(cache.get("x^2", false), a);
    EXPECT_NE(cache.get("x^2", true), a); // display style is another layout
    cache.get("y", false);                // evicts the least recently used
    EXPECT_EQ(cache.size(), 2u);
    // The pointer a still holds the evicted layout, so a new one cannot reuse its address and the
    // comparison really shows a fresh layout.
    EXPECT_NE(cache.get("x^2", false), a);
    EXPECT_NEAR(a->width, cache.get("x^2", false)->width, kEps); // the kept copy stays valid
}

TEST(FormulaInk, InkLiesWithinTheBoxForUprightFormulas) {
    for (const char* formula : {"\\frac{1}{2}", "\\sqrt{2}", "1+2=3", "\\sum_{n=1}^{9}n"}) {
        SCOPED_TRACE(formula);
        MathBox box = tex(formula, true);
        InkBounds ink = inkBounds(box);
        ASSERT_FALSE(ink.empty);
        EXPECT_GE(ink.left, -0.01);
        EXPECT_LE(ink.right, box.width + 0.01);
        // ink.top is negative above the baseline, so the box's top edge is -box.height.
        EXPECT_GE(ink.top, -box.height - 0.01);
        EXPECT_LE(ink.bottom, box.depth + 0.01);
        // Guards the other direction: bounds that cover just part of the formula would pass the
        // four checks above.
        EXPECT_GT(ink.right - ink.left, box.width * 0.6);
    }
}

// A row gap such as [1.5em] is read with its '.', also under a comma-decimal C locale (Qt sets the
// system's, a comma in German): the matrix keeps its height.
TEST(MathLayout, RowGapIsReadTheSameUnderACommaLocale) {
    // This local hides the tex() helper, so the parser and the layout are called directly here.
    const char* tex = "\\begin{matrix}1\\\\[1.5em]2\\end{matrix}";
    // Laid out before the locale changes, as the reference; built after it, both results could be
    // wrong in the same way.
    const MathBox plain = layoutMathList(texToMathList(tex));
    engine::testing::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma on this system";
    const MathBox underComma = layoutMathList(texToMathList(tex));
    // A locale-dependent read of 1.5em would stop at the '.' and give 1 em, making the matrix 0.5
    // em lower.
    EXPECT_DOUBLE_EQ(underComma.height + underComma.depth, plain.height + plain.depth);
}

} // namespace
} // namespace typeset
