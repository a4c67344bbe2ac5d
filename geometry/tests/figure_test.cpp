// Decorations, drawing and SVG export of constructions.
#include "geometry/figure/decorations.h"
#include "geometry/figure/svg_export.h"
#include "geometry/kernel/evaluate.h"
#include "geometry/tests/fixtures.h"
#include "graph/style/colour.h"
#include "graph/style/palette_tokens.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

using test::obj;
using test::pt;

// Each comparison adds 0 or 1, which counts the strokes drawn for one object. For a segment that
// is its number of ticks.
int strokesOf(const Decorations& d, const Id& owner) {
    int n = 0;
    for (const auto& l : d.lines) n += l.owner == owner;
    return n;
}

// Gives the first text with the key, or null. The pointer leads into d.texts, so d must outlive
// it. Keys join an object's id and a part, as in "g:angle".
const DecoText* textOf(const Decorations& d, const std::string& key) {
    for (const auto& t : d.texts)
        if (t.key == key) return &t;
    return nullptr;
}

TEST(Decorate, EqualLengthGroupsGetOneTwoThreeTicksThenNone) {
    DisplayProps doc;
    doc.autoTicks = true;
    doc.segLabel = LabelMode::Hidden;
    Construction c = {pt("O", 0, 0)};
    // Four pairs of equal lengths and one length on its own. Each segment lies on its own row,
    // from x = 0 to its length, so no two overlap.
    double lengths[] = {1, 1, 2, 2, 3, 3, 4, 4, 5};
    for (int i = 0; i < 9; ++i) {
        std::string end = "E" + std::to_string(i);
        c.push_back(pt(end, lengths[i], i + 1));
        c.push_back(pt(end + "o", 0, i + 1));
        c.push_back(obj("s" + std::to_string(i), SegmentDef{end + "o", end}));
    }
    Decorations d = decorate(c, evaluate(c), doc);
    // The groups of length 1, 2 and 3 get one, two and three ticks. The fourth pair finds no mark
    // left, and the single 5 has no equal to be marked with.
    int want[] = {1, 1, 2, 2, 3, 3, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(strokesOf(d, "s" + std::to_string(i)), want[i]) << i;
}

TEST(Decorate, RightAngleShowsASquareUnlessTheMarkIsOff) {
    Construction c = {pt("A", 2, 0), pt("V", 0, 0), pt("C", 0, 2), obj("g", AngleDef{"A", "V", "C"})};
    Shapes s = evaluate(c);
    Decorations square = decorate(c, s, {});
    ASSERT_EQ(square.lines.size(), 1u);
    // Three points make the two sides of the small square, which stands in for the label. With the
    // mark off, the same angle gets an arc of 25 points and its value.
    EXPECT_EQ(square.lines[0].pts.size(), 3u);
    EXPECT_EQ(textOf(square, "g:angle"), nullptr);
    DisplayProps off;
    off.rightMark = RightMark::Off;
    Decorations arc = decorate(c, s, off);
    ASSERT_EQ(arc.lines.size(), 1u);
    EXPECT_EQ(arc.lines[0].pts.size(), 25u);
    ASSERT_NE(textOf(arc, "g:angle"), nullptr);
    EXPECT_EQ(textOf(arc, "g:angle")->text, "90\u00B0");
}

TEST(Decorate, ReflexCornerArcsTheLongWay) {
    // A concave quadrilateral (an arrowhead) with its reflex corner at R.
    Construction c = {pt("A", 0, 0), pt("B", 4, 2), pt("C", 0, 4), pt("R", 1, 2),
                      obj("q", PolygonDef{{"A", "B", "C", "R"}})};
    c.back().props.cornerLabel = LabelMode::Value;
    Decorations d = decorate(c, evaluate(c), {});
    // Corners are numbered from 0, so R, the last of the four, is corner 3. Its neighbours A and C
    // are about 127 degrees apart on the left, which leaves about 233 inside the polygon.
    const DecoText* reflex = textOf(d, "q:corner3");
    ASSERT_NE(reflex, nullptr);
    // stod reads the leading number and stops at the degree sign.
    double degrees = std::stod(reflex->text);
    EXPECT_GT(degrees, 180);
    // Its arc runs round the long way: its middle lies inside, right of R.
    const DecoLine* arc = nullptr;
    // Picks out R's arc among the corner arcs by its 25 points and a start within 0.6 of (1, 2) in
    // both x and y. Point 12 is then its middle.
    for (const auto& l : d.lines)
        if (l.pts.size() == 25 && std::abs(l.pts[0].x - 1) < 0.6 && std::abs(l.pts[0].y - 2) < 0.6) arc = &l;
    ASSERT_NE(arc, nullptr);
    EXPECT_GT(arc->pts[12].x, 1); // through the polygon's inside, towards B
}

TEST(Decorate, CircleValuesAndCollisions) {
    Construction c = {pt("O", 0, 0), pt("P", 3, 0), obj("k", CircleDef{"O", "P"})};
    c.back().props.circleValue = CircleValue::Area;
    Decorations d = decorate(c, evaluate(c), {});
    ASSERT_NE(textOf(d, "k:value"), nullptr);
    // The radius is 3, and the area is written as a multiple of π, not as a decimal.
    EXPECT_EQ(textOf(d, "k:value")->text, "S = 9\u03C0");
    // Five points at one spot: each later name moves at most three times.
    Construction same;
    for (int i = 0; i < 5; ++i) same.push_back(pt("P" + std::to_string(i), 0, 0));
    Decorations names = decorate(same, evaluate(same), {});
    ASSERT_EQ(names.texts.size(), 5u);
    // One move is 0.288. The second name is clear after two, 0.576 away; the third to fifth use up
    // all three moves and stop at 0.864.
    double step = 0.8 * 0.36;
    Vec2 first = names.texts[0].at;
    EXPECT_NEAR(norm(names.texts[1].at - first), 2 * step, 1e-9); // clear after two moves
    for (int i = 2; i < 5; ++i) EXPECT_NEAR(norm(names.texts[i].at - first), 3 * step, 1e-9) << i;
}

TEST(SvgExport, PaperFigureOfAUnitSegment) {
    Construction c = {pt("A", 0, 0, ""), pt("B", 1, 0, ""), obj("s", SegmentDef{"A", "B"})};
    Shapes s = evaluate(c);
    ExportOptions options;
    options.margin = 0;
    auto svg = exportSvg(c, s, decorate(c, s, {}), options);
    ASSERT_TRUE(svg);
    // One unit is 1 cm, which is 37.8 px at 96 px to the inch.
    EXPECT_GE(svg->width, 38);
    EXPECT_EQ(svg->svg.rfind(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0),
              0u);
    EXPECT_NE(svg->svg.find("viewBox=\"0 0 "), std::string::npos);
    // The segment's length is written as its label.
    EXPECT_NE(svg->svg.find(">1</text>"), std::string::npos);
    EXPECT_FALSE(exportSvg({}, {}, {}, options));
    ExportOptions only;
    only.only = std::set<Id>{"nothing"};
    // A selection that matches no object gives no figure, just as an empty construction does.
    EXPECT_FALSE(exportSvg(c, s, decorate(c, s, {}), only));
}

TEST(Draw, LabelsSplitIntoItalicRuns) {
    auto runs = mathRuns("r = 3 cm", true);
    // The variable r slants while the sign, number and unit stay upright in one run. A capital A
    // on its own stays upright too.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "r");
    EXPECT_TRUE(runs[0].italic);
    EXPECT_EQ(runs[1].text, " = 3 cm");
    EXPECT_EQ(mathRuns("sin\u03B8", true).size(), 1u);
    EXPECT_EQ(mathRuns("A", true)[0].italic, false);
}

} // namespace
} // namespace geometry

namespace geometry {
namespace {

TEST(Draw, StylesColoursHighlightsAndAnchors) {
    // The third value of h makes it an anchor, which is drawn only when its id is among the
    // visible anchors.
    Construction c = {test::pt("A", 0, 0), test::pt("B", 1, 0), test::obj("h", PointDef{2, 2, true}),
                      test::obj("s", SegmentDef{"A", "B"}), test::obj("p", PerpendicularDef{"s", "B"})};
    c[3].color = "c1";
    Shapes shapes = evaluate(c);
    DrawOptions options;
    // Ten pixels to the unit, with y turned over because the screen's y points down.
    options.toScreen = [](Vec2 p) { return Vec2{10 * p.x, -10 * p.y}; };
    options.highlighted = {"p"};
    auto strokeOf = [](const DisplayElement& e) { return std::get<PathElement>(e).paint; };
    auto screen = draw(c, shapes, {}, options);
    ASSERT_EQ(screen.size(), 4u); // two lines and two points: the anchor stays hidden
    // Lines come out before points although the points stand first in the construction, so index 0
    // is s and index 1 is p.
    EXPECT_EQ(strokeOf(screen[0]).stroke, graph::colourText(graph::paletteCurveColour(1, false)));
    EXPECT_EQ(strokeOf(screen[0]).width, 2.25);
    // p has no colour of its own and takes the token's.
    EXPECT_EQ(strokeOf(screen[1]).stroke, graph::colourText(graph::tokenColour(graph::Token::Curve4, false)));
    EXPECT_EQ(strokeOf(screen[1]).width, 4); // highlighted
    options.visibleAnchors = {"h"};
    options.style = FigureStyle::ExamPaper;
    auto exam = draw(c, shapes, {}, options);
    ASSERT_EQ(exam.size(), 5u);
    EXPECT_EQ(strokeOf(exam[0]).stroke, "#000000"); // no object colours on exam paper
    // p is still in the highlighted set, but on exam paper it gets the width 1.4 and not the 4 it
    // had on screen.
    EXPECT_EQ(strokeOf(exam[1]).width, 1.4);
    // Index 2 is the first point after the two lines; its radius is 2.52.
    EXPECT_EQ(std::get<CircleElement>(exam[2]).r, 1.8 * 1.4);
}

} // namespace
} // namespace geometry
