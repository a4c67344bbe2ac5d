// The SVG writer: well-formed output, element order, number format,
// colours from the theme, and the typesetting of labels.
#include "graph/export/number_text.h"
#include "graph/export/svg_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace graph {
namespace {

// A small XML check: tags nest and close, attributes are quoted, and "&"
// and "<" appear only as markup or entities.
::testing::AssertionResult wellFormed(const std::string& xml) {
    // Names of the elements still open, innermost last. The lambdas below capture this function's
    // cursor i by reference, so the scanning code and its helpers all move or read the same
    // position.
    std::vector<std::string> open;
    std::size_t i = 0;
    auto fail = [&](const std::string& why) {
        return ::testing::AssertionFailure() << why << " at " << i << ": " << xml.substr(i, 40);
    };
    // Moves i past letters, digits, '-' and ':' and returns them. An empty result means no name
    // starts here, which the callers report as an error. The cast matters because isalnum is
    // undefined for negative char values, which UTF-8 bytes can be.
    auto name = [&] {
        std::size_t start = i;
        while (i < xml.size() &&
               (std::isalnum(static_cast<unsigned char>(xml[i])) || xml[i] == '-' || xml[i] == ':'))
            ++i;
        return xml.substr(start, i - start);
    };
    // Only looks at the text and leaves i on the '&'; the caller then steps over it and the rest
    // of the entity passes as ordinary characters. Numeric references such as &#39; are not in the
    // list and count as bare.
    auto entity = [&] {
        for (const char* e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
            if (xml.compare(i, std::char_traits<char>::length(e), e) == 0) return true;
        return false;
    };
    while (i < xml.size()) {
        char c = xml[i];
        if (c == '&' && !entity()) return fail("bare &");
        if (c != '<') {
            ++i;
            continue;
        }
        ++i;
        if (i < xml.size() && xml[i] == '/') {
            ++i;
            std::string tag = name();
            // The closing name must match the innermost open element, so <a><b></a> fails here
            // with b on top. The empty test comes first because back() on an empty vector is
            // undefined.
            if (open.empty() || open.back() != tag) return fail("unbalanced </" + tag + ">");
            open.pop_back();
            if (i >= xml.size() || xml[i] != '>') return fail("bad closing tag");
            ++i;
            continue;
        }
        std::string tag = name();
        if (tag.empty()) return fail("bad tag");
        // Each turn reads one attribute or the end of the tag. "/>" leaves without touching the
        // stack, while ">" pushes the name, which must then be closed later.
        while (true) {
            while (i < xml.size() && xml[i] == ' ') ++i;
            if (i >= xml.size()) return fail("unterminated tag");
            if (xml.compare(i, 2, "/>") == 0) {
                i += 2;
                break;
            }
            if (xml[i] == '>') {
                ++i;
                open.push_back(tag);
                break;
            }
            if (name().empty()) return fail("bad attribute");
            // The name must be followed directly by =", so both a = "b" and a='b' are refused.
            if (xml.compare(i, 2, "=\"") != 0) return fail("unquoted attribute");
            i += 2;
            // The value runs to the next double quote, so a quote inside it has to be written as
            // &quot;. A '>' in a value is allowed.
            while (i < xml.size() && xml[i] != '"') {
                if (xml[i] == '<') return fail("< in attribute");
                if (xml[i] == '&' && !entity()) return fail("bare & in attribute");
                ++i;
            }
            ++i;
        }
        // An element with a plain opening tag has already been pushed, so an empty stack here
        // means a self-closed element at the top level, such as a <rect/> after </svg>.
        if (open.empty() && tag != "svg") return fail("element outside the root");
    }
    if (!open.empty()) return ::testing::AssertionFailure() << "unclosed <" << open.back() << ">";
    return ::testing::AssertionSuccess();
}

// getline drops the newline and a final line without one still counts, so the index of a line
// equals the index of an element as long as the writer puts one element on each line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The expected first line of an exam figure. The quotes around the font names appear as &quot;
// because they sit inside an attribute. Font and size are set on the root, so labels that use them
// as they are need not repeat them.
std::string examRoot(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\" font-family=\"&quot;Times New Roman&quot;, &quot;STIX Two Text&quot;, &quot;Nanum "
           "Myeongjo&quot;, "
           "&quot;AppleMyungjo&quot;, serif\" font-size=\"15\">";
}

Scene sceneOf(double w, double h, FigureStyle style = FigureStyle::Screen) {
    Scene s;
    s.width = w;
    s.height = h;
    s.style = style;
    return s;
}

// The defaults put the label's top left corner at (10, 20), for tests that look only at the text
// and not at its place.
Label labelOf(LabelKind kind, std::string text, double x = 10, double y = 20, Anchor anchor = Anchor::Start,
              Baseline baseline = Baseline::Top) {
    Label l;
    l.kind = kind;
    l.text = std::move(text);
    l.x = x;
    l.y = y;
    l.anchor = anchor;
    l.baseline = baseline;
    return l;
}

TEST(NumberText, RoundsAndDropsTrailingZeros) {
    struct Row {
        double value;
        int decimals;
        const char* text;
    };
    // 1.006 must round up to 1.01, and -0.001 must lose its sign as well as its digits, giving "0"
    // and not "-0". A million is written without an exponent. NaN and infinity become "0", so the
    // output holds a number whatever the input.
    const Row rows[] = {{2.5, 2, "2.5"},         {3.10, 2, "3.1"}, {1.006, 2, "1.01"},  {-0.001, 2, "0"},
                        {-2.345678, 2, "-2.35"}, {100, 2, "100"},  {1e6, 2, "1000000"}, {0.75, 1, "0.8"},
                        {3.375, 1, "3.4"},       {NAN, 2, "0"},    {INFINITY, 1, "0"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(roundedText(row.value, row.decimals), row.text);
    }
}

TEST(SvgWriter, EmptySceneHasRootBackgroundAndAxes) {
    std::string svg = sceneToSvg(sceneOf(100, 50, FigureStyle::Exam), examTheme());
    // The axes path is written even when there are no segments, with an empty d. Comparing the
    // whole string also pins the separators: one newline between elements and none after </svg>.
    EXPECT_EQ(svg, examRoot(100, 50) + "\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
                                       "\n<path d=\"\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\"/>"
                                       "\n</svg>");
    EXPECT_TRUE(wellFormed(svg));

    // The live theme is transparent: no background rectangle.
    std::string live = sceneToSvg(sceneOf(100, 50), screenTheme(ThemeMode::Light));
    // The three lines are the root, the empty axes path and the closing tag.
    EXPECT_EQ(linesOf(live).size(), 3u);
    EXPECT_EQ(live.find("<rect"), std::string::npos);
}

TEST(SvgWriter, ExtraElementsFollowTheBackground) {
    std::string svg = sceneToSvg(sceneOf(10, 10, FigureStyle::Exam), examTheme(), "<image href=\"a.png\"/>");
    auto lines = linesOf(svg);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].rfind("<rect", 0), 0u);
    EXPECT_EQ(lines[2], "<image href=\"a.png\"/>");
}

// One scene with samples of the drawable records, shared by the tests below. The test framework
// builds a new object for each test, so a test may change the scene without affecting the next.
class SvgFullScene : public ::testing::Test {
protected:
    void SetUp() override {
        scene = sceneOf(200, 100);
        // Segments are flat lists of x1, y1, x2, y2, so this one becomes M0 10L200 10.
        scene.gridMinor = {0, 10, 200, 10};
        // 50.004 rounds to 50 at two decimals, which shows that coordinates pass through the
        // number format before they are written.
        scene.gridMajor = {0, 50.004, 200, 50.004};
        FillRecord fill;
        // No colour is set, so series 1 selects theme.curves[1] and the theme supplies the
        // opacity. Polygons are x, y pairs closed by Z; rectangles are x, y, width, height, so 20,
        // 30, 4, 2 becomes M20 30h4v2h-4Z. Both end up in a single path.
        fill.series = 1;
        fill.polys = {{0, 0, 10, 0, 10, 10}};
        fill.rects = {20, 30, 4, 2};
        scene.fills.push_back(fill);
        FillRecord styled;
        // A colour and opacity on the record itself replace the ones from the palette and the
        // theme.
        styled.color = "#123456";
        styled.opacity = 0.5;
        styled.rects = {1, 2, 3, 4};
        scene.fills.push_back(styled);
        scene.axes = {0, 50, 200, 50};
        scene.ticks = {100, 47, 100, 53};
        scene.arrows = {{200, 50, ArrowDir::Right}, {100, 0, ArrowDir::Up}};
        scene.guides = {1, 1, 2, 2};
        CurveRecord dashed;
        dashed.dashed = true;
        // Polylines and loose segments of one curve share a path element: the segment 5, 5, 6, 6
        // is appended as M5 5L6 6. The odd decimals test rounding, with 1.006 becoming 1.01, 2.499
        // becoming 2.5 and 3.333333 becoming 3.33.
        dashed.lines = {{0, 0, 1.006, 2.499, 3.333333, -4}};
        dashed.segs = {5, 5, 6, 6};
        scene.curves.push_back(dashed);
        CurveRecord empty;
        // A single point draws no line, so this record must leave no element behind; the expected
        // list goes straight from the dashed curve to the next one.
        empty.lines = {{1, 1}};
        scene.curves.push_back(empty);
        CurveRecord styledCurve;
        // Slot 9 wraps around the eight screen colours to curves[1]. The weight multiplies the
        // theme's width, 2 times 2.5 giving a stroke of 5.
        styledCurve.series = 9;
        styledCurve.weight = 2;
        styledCurve.lines = {{0, 0, 1, 1}};
        scene.curves.push_back(styledCurve);
        CurveRecord inked;
        // The ink flag beats the colour on the same record: the expected stroke is theme.ink, not
        // #ff0000. Unlike weight, width replaces the theme's value outright.
        inked.ink = true;
        inked.color = "#ff0000";
        inked.width = 1;
        inked.lines = {{0, 0, 1, 1}};
        scene.curves.push_back(inked);
        // Both points carry series 2, but only p shows it, as a disc in curves[2]. With its two
        // flags the other way round, q becomes a ring with paper inside and an ink outline.
        scene.points.push_back({"p", 5, 6, 2, true, false, std::nullopt});
        scene.points.push_back({"q", 7, 8, 2, false, true, std::nullopt});
        scene.labels.push_back(labelOf(LabelKind::Tick, "2", 40, 55, Anchor::Middle, Baseline::Top));
        scene.labels.push_back(labelOf(LabelKind::Axis, "x", 195, 45, Anchor::End, Baseline::Bottom));
    }

    Scene scene;
    // The second argument adds the paper, so theme.background holds a value and the tests may
    // dereference it.
    Theme theme = screenTheme(ThemeMode::Light, true);
};

TEST_F(SvgFullScene, WritesElementsInDrawingOrder) {
    std::string svg = sceneToSvg(scene, theme);
    ASSERT_TRUE(wellFormed(svg));
    auto lines = linesOf(svg);
    // The order is the stacking order, since later SVG elements cover earlier ones: paper, grid,
    // fills, axes, ticks, arrows, guides, curves, points, labels. Arrow heads start at the tip and
    // use relative steps, so the head pointing up is the same notched shape turned by a quarter.
    // The tick label's y is 55 + 1.025 · 10 = 65.25, while the axis label, anchored at its bottom,
    // keeps y = 45.
    const std::vector<std::string> expected = {
        "<rect width=\"100%\" height=\"100%\" fill=\"" + *theme.background + "\"/>",
        "<path d=\"M0 10L200 10\" stroke=\"" + theme.gridMinor + "\" stroke-width=\"1\" fill=\"none\"/>",
        "<path d=\"M0 50L200 50\" stroke=\"" + theme.gridMajor + "\" stroke-width=\"1\" fill=\"none\"/>",
        "<path d=\"M0 0L10 0L10 10ZM20 30h4v2h-4Z\" fill=\"" + theme.curves[1] + "\" fill-opacity=\"0.16\"/>",
        "<path d=\"M1 2h3v4h-3Z\" fill=\"#123456\" fill-opacity=\"0.5\"/>",
        "<path d=\"M0 50L200 50\" stroke=\"" + theme.ink + "\" stroke-width=\"1.25\" fill=\"none\"/>",
        "<path d=\"M100 47L100 53\" stroke=\"" + theme.ink + "\" stroke-width=\"1.25\" fill=\"none\"/>",
        "<path d=\"M200 50l-9 -3.5l2 3.5l-2 3.5Z\" fill=\"" + theme.ink + "\"/>",
        "<path d=\"M100 0l-3.5 9l3.5 -2l3.5 2Z\" fill=\"" + theme.ink + "\"/>",
        "<path d=\"M1 1L2 2\" stroke=\"" + theme.ink +
            "\" stroke-width=\"0.8\" fill=\"none\" stroke-dasharray=\"3 3\"/>",
        "<path d=\"M0 0L1.01 2.5L3.33 -4M5 5L6 6\" stroke=\"" + theme.curves[0] +
            "\" stroke-width=\"2.5\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\" "
            "stroke-dasharray=\"8 6\"/>",
        "<path d=\"M0 0L1 1\" stroke=\"" + theme.curves[1] +
            "\" stroke-width=\"5\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>",
        "<path d=\"M0 0L1 1\" stroke=\"" + theme.ink +
            "\" stroke-width=\"1\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>",
        "<circle cx=\"5\" cy=\"6\" r=\"4.5\" fill=\"" + theme.curves[2] + "\"/>",
        "<circle cx=\"7\" cy=\"8\" r=\"4.5\" fill=\"" + *theme.background + "\" stroke=\"" + theme.ink +
            "\" stroke-width=\"2\"/>",
        // placed by the baseline: the top of a 10 px number is one ascent
        // (1.025 em in IBM Plex Sans) above it
        "<text x=\"40\" y=\"65.25\" text-anchor=\"middle\" fill=\"" + theme.muted + "\" stroke=\"" +
            *theme.halo +
            "\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\" "
            "font-size=\"10\">2</text>",
        "<text x=\"195\" y=\"45\" text-anchor=\"end\" fill=\"" + theme.ink + "\">x</text>",
        "</svg>",
    };
    // The extra line is the root, which this test does not compare. A wrong count must stop the
    // test here, because the loop below indexes lines by the expected list.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i + 1], expected[i]);
    }
}

TEST_F(SvgFullScene, ExamFiguresDrawEverythingInInk) {
    // The style in the scene and the theme are separate inputs, so both have to change to get an
    // exam figure.
    scene.style = FigureStyle::Exam;
    Theme exam = examTheme();
    std::string svg = sceneToSvg(scene, exam);
    ASSERT_TRUE(wellFormed(svg));
    // These are the record colours from the fixture, and neither may survive in an exam figure.
    // The opacity of 0.5 set on the second fill does survive, while the first fill takes the
    // theme's 0.14.
    for (const char* colour : {"#123456", "#ff0000"})
        EXPECT_EQ(svg.find(colour), std::string::npos) << colour;
    EXPECT_NE(svg.find("fill=\"#000000\" fill-opacity=\"0.14\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#000000\" fill-opacity=\"0.5\""), std::string::npos);
    // Exam dots are smaller than on screen, where both have radius 4.5: the disc shrinks to 2.6
    // and the ring to 3 with a thinner outline.
    EXPECT_NE(svg.find("<circle cx=\"5\" cy=\"6\" r=\"2.6\" fill=\"#000000\"/>"), std::string::npos);
    EXPECT_NE(
        svg.find(
            "<circle cx=\"7\" cy=\"8\" r=\"3\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1.2\"/>"),
        std::string::npos);
    EXPECT_NE(svg.find("stroke-dasharray=\"5 4\""), std::string::npos);
    // Exam ticks are full size.
    EXPECT_EQ(svg.find("font-size=\"10\""), std::string::npos);
}

TEST(SvgWriter, ExamGuideFractionIsStacked) {
    Scene s = sceneOf(100, 100, FigureStyle::Exam);
    s.labels.push_back(labelOf(LabelKind::Guide, "\u221213/4", 40, 60, Anchor::Start, Baseline::Top));
    std::string svg = sceneToSvg(s, examTheme());
    ASSERT_TRUE(wellFormed(svg));
    auto lines = linesOf(svg);
    // S = 15, s = 13: w = 2·13·0.55 + 4 = 18.3, g = 9, H = 30; centre line
    // y0 = 75, left x0 = 40.
    const std::string font =
        "font-family=\"&quot;Times New Roman&quot;, &quot;STIX Two Text&quot;, &quot;Nanum "
        "Myeongjo&quot;, &quot;AppleMyungjo&quot;, serif\"";
    const std::string halo =
        " stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
    // The minus takes the first 9 px, so the fraction starts at x = 49 and its middle is 49 + 18.3
    // / 2 = 58.15, shared by both numbers. The bar is 1 px high and centred on y0, hence 74.5. The
    // baselines are 3 px above the centre line for the numerator and 12.14 px below it for the
    // denominator.
    const std::vector<std::string> expected = {
        "<text x=\"40\" y=\"79.8\" text-anchor=\"start\" fill=\"#000000\" " + font + " font-size=\"15\"" +
            halo + ">\u2212</text>",
        "<text x=\"58.15\" y=\"72\" text-anchor=\"middle\" fill=\"#000000\" " + font + " font-size=\"13\"" +
            halo + ">13</text>",
        "<text x=\"58.15\" y=\"87.14\" text-anchor=\"middle\" fill=\"#000000\" " + font +
            " font-size=\"13\"" + halo + ">4</text>",
        "<rect x=\"49\" y=\"74.5\" width=\"18.3\" height=\"1\" fill=\"#000000\"/>",
    };
    // The root, paper and empty axes path come before the label, and the closing tag after it.
    ASSERT_EQ(lines.size(), 3 + expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[3 + i], expected[i]);
    }

    // A space before the slash: plain text, not a fraction.
    Scene plain = sceneOf(100, 100, FigureStyle::Exam);
    plain.labels.push_back(labelOf(LabelKind::Guide, "1 /2"));
    std::string svg2 = sceneToSvg(plain, examTheme());
    // The fraction bar starts with <rect x=, the paper with <rect width=, so this search finds
    // only a bar.
    EXPECT_EQ(svg2.find("<rect x="), std::string::npos);
    EXPECT_NE(svg2.find(">1 /2</text>"), std::string::npos);
}

TEST(SvgWriter, ExamCurveNamesBecomeMathRuns) {
    Scene s = sceneOf(100, 100, FigureStyle::Exam);
    s.labels.push_back(labelOf(LabelKind::Curve, "y = x^2 \u2212 2x"));
    Theme t = examTheme();
    // A one-letter name that differs from the theme's text font proves that the runs use mathFont,
    // and keeps the expected string short.
    t.mathFont = "M";
    std::string svg = sceneToSvg(s, t);
    ASSERT_TRUE(wellFormed(svg));
    // Letters are italic; digits, spaces and operators are upright. The caret disappears and its
    // exponent becomes a raised run at 70%, so the run after it has to put the baseline back.
    EXPECT_NE(svg.find(">"
                       "<tspan font-family=\"M\" font-style=\"italic\">y</tspan>"
                       "<tspan font-family=\"M\"> = </tspan>"
                       "<tspan font-family=\"M\" font-style=\"italic\">x</tspan>"
                       "<tspan font-family=\"M\" baseline-shift=\"super\" font-size=\"70%\">2</tspan>"
                       "<tspan font-family=\"M\" baseline-shift=\"baseline\"> \u2212 2</tspan>"
                       "<tspan font-family=\"M\" font-style=\"italic\">x</tspan>"
                       "</text>"),
              std::string::npos)
        << svg;

    // On screen the same label is one plain run.
    s.style = FigureStyle::Screen;
    // The same exam theme is passed again, so it is the scene's style that decides whether a name
    // is typeset.
    EXPECT_NE(sceneToSvg(s, t).find(">y = x^2 \u2212 2x</text>"), std::string::npos);
}

TEST(SvgWriter, EscapesTextAndAttributes) {
    Scene s = sceneOf(10, 10);
    s.labels.push_back(labelOf(LabelKind::Point, "a<b & \"c\" > d"));
    Theme t = screenTheme(ThemeMode::Dark);
    // The font goes into an attribute, where an unescaped quote would end the value early.
    t.font = "A & \"B\" <C>";
    std::string svg = sceneToSvg(s, t);
    EXPECT_TRUE(wellFormed(svg));
    EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot; &gt; d</text>"), std::string::npos);
    EXPECT_NE(svg.find("font-family=\"A &amp; &quot;B&quot; &lt;C&gt;\""), std::string::npos);

    Scene frac = sceneOf(10, 10, FigureStyle::Exam);
    // The same special characters on both sides of a slash. Only well-formedness is checked, so
    // the layout chosen for the label does not matter here.
    frac.labels.push_back(labelOf(LabelKind::Guide, "a&b/<c>"));
    EXPECT_TRUE(wellFormed(sceneToSvg(frac, examTheme())));
}

// The bytes of a base64 text.
std::vector<std::uint8_t> fromBase64(const std::string& text) {
    // A character's index in this string is its six-bit value, from A = 0 to / = 63.
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = (bits << 6) | static_cast<std::uint32_t>(digits.find(c));
        // Six bits arrive with each character and a byte leaves as soon as eight are waiting. For
        // "TW", 19 · 64 + 22 = 1238 holds 12 bits; shifting out the 4 spare ones gives 77, the
        // letter M. Older bits stay above the byte and the cast drops them.
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

TEST(SvgWriter, EmbedsTheComplexColouringAsAPng) {
    Scene s = sceneOf(10, 10);
    // 3 × 2 cells of 2 px, every cell its own colour
    ColourImage image{3, 2, 2, {}};
    for (int k = 0; k < 6; ++k)
        image.data.insert(image.data.end(), {std::uint8_t(40 * k), 7, std::uint8_t(255 - k), 255});
    s.image = image;
    const std::string svg = sceneToSvg(s, screenTheme(ThemeMode::Light));
    EXPECT_TRUE(wellFormed(svg));
    auto lines = linesOf(svg);
    const std::string prefix = "<image x=\"0\" y=\"0\" width=\"6\" height=\"4\" preserveAspectRatio=\"none\" "
                               "xlink:href=\"data:image/png;base64,";
    // Under everything but the paper: the axes path comes after it.
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("<image", 0) == 0; });
    auto axes = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("<path", 0) == 0; });
    ASSERT_NE(at, lines.end());
    // The iterators point into the same vector, so comparing them compares positions in the
    // document.
    EXPECT_LT(at, axes);
    ASSERT_EQ(at->rfind(prefix, 0), 0u) << *at;
    // The 3 characters cut from the end are the closing quote and "/>".
    const std::vector<std::uint8_t> png =
        fromBase64(at->substr(prefix.size(), at->size() - prefix.size() - 3));

    // Read back: the header's size and kind, then the rows behind their
    // filter bytes, cell for cell.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // PNG numbers are big-endian. Each byte is widened before the shift, since a plain byte would
    // be promoted to int and could overflow at 24 bits.
    auto u32 = [&](std::size_t from) {
        return std::uint32_t{png[from]} << 24 | std::uint32_t{png[from + 1]} << 16 |
               std::uint32_t{png[from + 2]} << 8 | png[from + 3];
    };
    // The PNG has one pixel for each cell, 3 by 2; the width and height on the image element
    // stretch it to 6 by 4.
    EXPECT_EQ(u32(16), 3u);
    EXPECT_EQ(u32(20), 2u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6); // RGBA
    // The data chunk has to follow the header directly and hold the whole zlib stream, or the
    // checks below fail.
    const std::size_t idat = 33;
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    // Each row is one filter byte and three RGBA pixels, 13 bytes, so two rows take 26.
    std::vector<std::uint8_t> rows(2 * (1 + 3 * 4));
    // zlib reads this as the room in the buffer and overwrites it with the number of bytes it
    // produced.
    uLongf size = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &size, png.data() + idat + 8, u32(idat)), Z_OK);
    ASSERT_EQ(size, rows.size());
    for (int y = 0; y < 2; ++y) {
        // Filter type 0 means the row is stored unchanged, so its bytes can be compared directly
        // with the source, whose rows are 12 bytes long without the filter byte.
        EXPECT_EQ(rows[y * 13], 0);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(rows[y * 13 + 1 + k], image.data[y * 12 + k]);
    }
}

} // namespace
} // namespace graph
