// Everything the text -> TeX conversion writes must typeset: no command
// shown in red, no sign missing from the math faces; and the SVG writer's
// output for a known box.
#include "engine/syntax/utf8.h"
#include "engine/typeset/tex_symbols.h"
#include "engine/typeset/text_to_tex.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/layout/svg_formula.h"
#include "typeset/layout/tex_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace typeset {
namespace {

using engine::textToTex;

// The red glyphs (unknown commands) and the characters no math face has.
struct Trouble {
    // Glyph codes in the order they stand in the box, so a failure shows which characters went
    // wrong.
    std::u32string red;
    std::u32string missing;
};

// Typesets the TeX and sorts its suspicious glyphs into the two strings. The two checks are
// independent, so a glyph that is both an error and drawn from the fallback face lands in both. An
// empty box reports no trouble at all, so callers that need visible output must check for ink
// themselves.
Trouble troubleIn(const std::string& tex, bool display) {
    LayoutOptions options;
    options.display = display;
    MathBox box = typesetTex(tex, options);
    Trouble t;
    for (const BoxGlyph& g : box.glyphs) {
        if (g.error) t.red.push_back(g.code);
        if (g.font == TexFont::Fallback) t.missing.push_back(g.code);
    }
    return t;
}

// Makes glyph codes printable in failure messages. Each code outside ASCII becomes one '?', so the
// length is kept and a non-empty string never turns empty; comparing the result with "" therefore
// loses nothing.
std::string narrow(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST(TexCoverage, EveryLineTheConversionWritesTypesets) {
    const std::vector<std::string> lines = {
        "x^2 + 1",
        "1/2",
        "(a + b)/c",
        "-x/2",
        "2x/3",
        "2*x",
        "2*3",
        "sqrt(x)",
        "cbrt(x)",
        "root(x, 3)",
        "integrate(x^2, x, 0, 1)",
        "integrate(sin(x), x)",
        "nCr(5, 2)",
        "sum(seq(n^2, n, 1, 10))",
        "prod(seq(k, k, 1, n))",
        "{x < 0: -x, x}",
        "{x < 0: -x, 0 <= x < 1: x^2, 1}",
        "diff(x^3, x)",
        "diff(f(x), x, 2)",
        "limit(sin(x)/x, x, 0)",
        "[[1, 2], [3, 4]]",
        "[1, 2, 3]",
        "|x - 1|",
        "x_1 + v_max",
        "alpha + beta - Gamma",
        "α β ε φ",
        "pi r^2",
        "tau/2",
        "inf",
        "3!",
        "30°",
        "f'(x)",
        "f''(x)",
        "a%b",
        "x ≈ y",
        "A ∪ B ⊆ C",
        "x ∈ ℝ",
        "p ⇒ q",
        "mean(1, 2, 3)",
        "let f(x) = x^3 - 3x",
        "y <= f(x) {y >= g(x)}",
        "x != 2",
        "sin x/2",
        "sin^2 x",
        "2 sin x",
        "log_2(8)",
        "ln(e^2)",
        "e^(i pi)",
        "1.5e-3",
        "(1, 2)",
        "{1, 2, 3}",
        "hat(x) + vec(v) + bar(z) + overline(AB)",
        "underline(x) + dot(y) + ddot(y) + tilde(x) + widehat(xyz) + overrightarrow(AB)",
        "mod(7, 3)",
        "gcd(12, 18) + lcm(4, 6)",
        "distance((0, 0), (3, 4))",
        "x y z",
        "2 x",
        "a.b",
        "#",
        "x -> y",
        "f(x) = {x > 0: 1, -1}",
        "((1 + 2))",
        "-(-x)",
        "x^-1",
        "x^(n+1)",
        "e^x/2",
        "3°",
        "abs(x)",
        "floor(x) + ceil(x)",
        "total(1, 2)",
        "5 mod 3",
    };
    for (const std::string& line : lines) {
        // The same flag goes to the writer and to the layout, so each line is tested in matching
        // inline and display forms, which can differ in their TeX.
        for (bool display : {false, true}) {
            std::string tex = textToTex(line, display);
            SCOPED_TRACE(line + "  ->  " + tex);
            Trouble t = troubleIn(tex, display);
            EXPECT_EQ(narrow(t.red), "");
            EXPECT_EQ(narrow(t.missing), "");
        }
    }
}

TEST(TexCoverage, EverySymbolGreekLetterAccentAndBlackboardLetterHasAGlyph) {
    std::vector<std::string> sources;
    for (const engine::TexSymbol& s : engine::texSymbols()) {
        EXPECT_TRUE(symbolCommand(s.name).has_value()) << s.name;
        sources.push_back("\\" + std::string(s.name));
        // Symbols without a text have nothing to convert. A text that is only read may come back
        // as a different command, so its written form is typeset as well as the command itself.
        if (s.use != engine::SymbolText::None) sources.push_back(textToTex(std::string(s.text)));
        // The bare Greek character goes in as TeX source without conversion, so the layout must
        // accept it directly and not just through its command.
        if (s.symbolClass == engine::SymbolClass::Greek) sources.push_back(engine::encodeUtf8(s.character));
    }
    for (const engine::BlackboardLetter& b : engine::blackboardLetters()) {
        // Both routes to the letter are covered: the explicit command here, and the single Unicode
        // character through the writer below.
        sources.push_back("\\mathbb{" + std::string(b.letter) + "}");
        sources.push_back(textToTex(std::string(b.character)));
    }
    for (const engine::TexAccent& accent : engine::texAccents())
        sources.push_back("\\" + std::string(accent.name) + "{x}");
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        Trouble t = troubleIn(source, false);
        EXPECT_EQ(narrow(t.red), "");
        EXPECT_EQ(narrow(t.missing), "");
        // Needed beside the two checks above, which a source that produces no glyphs would pass.
        EXPECT_TRUE(typesetTex(source).hasInk());
    }
}

// Fallback is not an error: characters the math faces lack are still set, in order and not in red.
// The codes are compared directly because narrow() would reduce both to '?'.
TEST(TexCoverage, TextOutsideTheMathFacesFallsBackWithoutError) {
    Trouble t = troubleIn(textToTex("안녕"), false);
    EXPECT_EQ(t.red, U"");
    EXPECT_EQ(t.missing, U"안녕");
}

// Outlines as recognisable strings, so the SVG can be compared exactly.
class FakeOutlines final : public GlyphOutlines {
public:
    // Ignores the font and puts the character code in the path, so 'x' gives "M0 0L120 0Z" and the
    // expected SVG shows which glyph was asked for.
    std::string pathData(TexFont, char32_t code) const override {
        if (code == ' ') return {};
        return "M0 0L" + std::to_string(static_cast<unsigned>(code)) + " 0Z";
    }
};

TEST(SvgFormula, GlyphsBecomePlacedPathsAndRulesRects) {
    // Box measures are in ems from the baseline, with negative y upwards; the font size turns them
    // into SVG units.
    MathBox box;
    box.width = 2;
    box.height = 1;
    box.depth = 0.5;
    // Position, scale, code, font and error flag. With origin (3, 4) and size 10, x is 3 + 0.5 *
    // 10 = 8 and y is 4 - 0.25 * 10 = 1.5. Outlines have 1000 units to the em, so the scale is 0.7
    // * 10 / 1000 = 0.007.
    box.glyphs.push_back({0.5, -0.25, 0.7, 'x', TexFont::MathItalic, false});
    // The error flag gives this path its own red fill, which overrides the group's colour.
    box.glyphs.push_back({1.0, 0, 1, '?', TexFont::MainRegular, true});
    // Left, top, width and height: the rectangle starts at 3 + 1.25 = 4.25 and 4 - 5 = -1, and
    // measures 15 by 0.4.
    box.rules.push_back({0.125, -0.5, 1.5, 0.04});
    SvgFormulaStyle style;
    style.fontSize = 10;
    style.color = "#123456";
    std::string group = formulaSvgGroup(box, FakeOutlines(), 3, 4, style);
    EXPECT_EQ(group, "<g fill=\"#123456\">"
                     "<path transform=\"translate(8 1.5) scale(0.007)\" d=\"M0 0L120 0Z\"/>"
                     "<path transform=\"translate(13 4) scale(0.01)\" fill=\"#cc0000\" d=\"M0 0L63 0Z\"/>"
                     "<rect x=\"4.25\" y=\"-1\" width=\"15\" height=\"0.4\"/>"
                     "</g>");
    // The margin of 0.5 em is added on every side: width (2 + 1) * 10 = 30, height (1 + 0.5 + 1) *
    // 10 = 25.
    std::string document = formulaSvgDocument(box, FakeOutlines(), style, 0.5);
    EXPECT_NE(document.find("width=\"30\" height=\"25\" viewBox=\"0 0 30 25\""), std::string::npos);
    // The baseline lies at 5 + 10 = 15, so the first glyph sits at x 5 + 5 = 10 and y 15 - 2.5 =
    // 12.5.
    EXPECT_NE(document.find("translate(10 12.5)"), std::string::npos); // margin plus the box height
}

} // namespace
} // namespace typeset
