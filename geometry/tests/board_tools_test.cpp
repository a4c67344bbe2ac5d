// The creating tools driven by plain pointer events on a document.
#include "geometry/board/board_tools.h"
#include "geometry/tests/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace geometry {
namespace {

using test::obj;
using test::pt;

// Drives the tools on a real document without a window. doc is declared before tools because tools
// is built on it. The id lambda holds this, so a Board must stay where it was constructed; ids run
// id0, id1 and so on.
struct Board {
    BoardDocument doc;
    BoardTools tools;
    int next = 0;

    Board() : tools(doc, [this] { return "id" + std::to_string(next++); }) {}
    explicit Board(Construction objects) : Board() { doc.setObjects(std::move(objects)); }

    Vec2 px(Vec2 board) const { return tools.mapping().toScreen(board); }
    // Moves to the spot before pressing, as a real pointer would, and releases on the same pixel
    // so that the gesture is a click and not a drag.
    void click(Vec2 board, PointerModifiers m = {}) {
        tools.move(px(board), m);
        tools.press(px(board), m);
        tools.release(px(board), m);
    }
    // Eight even moves follow the press, the last exactly at the end point, so the tool sees a
    // travelling pointer before the release.
    void drag(Vec2 from, Vec2 to, PointerModifiers m = {}) {
        tools.press(px(from), m);
        for (int i = 1; i <= 8; ++i) tools.move(px(from + (i / 8.0) * (to - from)), m);
        tools.release(px(to), m);
    }
    std::size_t count(Kind kind) const {
        return std::count_if(doc.objects().begin(), doc.objects().end(),
                             [&](const Object& o) { return o.kind() == kind; });
    }
};

TEST(GeometryTool, PointToolRefusesAPointOnAPoint) {
    Board b;
    b.tools.setTool(ToolId::Point);
    b.click({1, 1});
    // At 50 px per unit this is 2.5 px from A, so it counts as the same spot. The next point being
    // named B shows that the refused click used up no letter.
    b.click({1.05, 1});
    EXPECT_EQ(b.doc.objects().size(), 1u);
    EXPECT_EQ(b.doc.objects()[0].name, "A");
    b.click({3, 1});
    EXPECT_EQ(b.doc.objects()[1].name, "B");
}

TEST(GeometryTool, ShiftAltRectangleIsASquareAboutTheStart) {
    Board b;
    b.tools.setTool(ToolId::Rect);
    // The longer side, 2, rules and is laid off both ways from the start, which gives a 4 × 4
    // square from -2 to 2.
    b.drag({0, 0}, {1, 2}, {true, true});
    ASSERT_EQ(b.count(Kind::Polygon), 1u);
    const auto& poly = std::get<PolygonShape>(b.doc.shapes().at(b.doc.objects().back().id));
    ASSERT_EQ(poly.pts.size(), 4u);
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (Vec2 p : poly.pts) {
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    EXPECT_DOUBLE_EQ(xmax - xmin, 4);
    EXPECT_DOUBLE_EQ(ymax - ymin, 4);
    EXPECT_DOUBLE_EQ(xmin + xmax, 0);
    EXPECT_DOUBLE_EQ(ymin + ymax, 0);
}

TEST(GeometryTool, BoxShapesByTwoClicksAndNoneWhenFlat) {
    Board b;
    b.tools.setTool(ToolId::Triangle);
    // The first click only fixes a corner; the second completes the shape and adds the polygon
    // with its three corner points.
    b.click({0, 0});
    EXPECT_EQ(b.tools.step(), 1);
    b.click({2, 3});
    EXPECT_EQ(b.count(Kind::Polygon), 1u);
    EXPECT_EQ(b.count(Kind::Point), 3u);
    b.tools.setTool(ToolId::Rect);
    b.click({5, 0});
    b.click({7, 0}); // no area
    EXPECT_EQ(b.count(Kind::Polygon), 1u);
    b.tools.setTool(ToolId::Ellipse);
    // The drag spans a box 2 wide and 1 high, so the radii are half of that.
    b.drag({-4, -4}, {-2, -3});
    ASSERT_EQ(b.count(Kind::Ellipse), 1u);
    const auto* e = b.doc.objects().back().as<EllipseDef>();
    EXPECT_DOUBLE_EQ(e->rx, 1);
    EXPECT_DOUBLE_EQ(e->ry, 0.5);
}

TEST(GeometryTool, IntersectGivesTwoOneOrNoPoints) {
    // Both circles have radius 2 and their centres are d apart: at 3 they cross twice, at 4 they
    // touch in (2, 0), and at 5 they miss each other.
    struct Case {
        double d;
        std::size_t points;
        std::string hint;
    } cases[] = {{3, 2, ""}, {4, 1, ""}, {5, 0, "noCrossing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        Board b({pt("A", 0, 0), pt("B", 2, 0), pt("C", c.d, 0), pt("D", c.d + 2, 0),
                 obj("c1", CircleDef{"A", "B"}, "c"), obj("c2", CircleDef{"C", "D"}, "d")});
        b.tools.setTool(ToolId::Intersection);
        b.click({-2, 0});
        EXPECT_EQ(b.tools.pickCounter()->first, 1);
        // This spot is the far side of the second circle and also point D, yet the tool has to
        // pick the circle.
        b.click({c.d + 2, 0});
        EXPECT_EQ(b.count(Kind::Intersection), c.points);
        EXPECT_EQ(b.tools.hintOverride(), c.hint);
        // The picks are cleared even when there was no crossing, so the next click starts a new
        // pair.
        EXPECT_TRUE(b.tools.picks().empty());
    }
}

TEST(GeometryTool, LinePicksAskForALineAndRefuseTheSamePointTwice) {
    Board b({pt("A", 0, 0), pt("B", 4, 0), pt("P", 1, 3), obj("s", SegmentDef{"A", "B"}, "a")});
    b.tools.setTool(ToolId::Perpendicular);
    b.click({-3, 3}); // nothing there
    EXPECT_EQ(b.tools.hintOverride(), "needsLine");
    EXPECT_TRUE(b.tools.picks().empty());
    // The click is 2.5 px above the segment, near enough to pick it as the line; the next one
    // picks P as the point to pass through.
    b.click({2, 0.05});
    b.click({1, 3});
    EXPECT_EQ(b.count(Kind::Perpendicular), 1u);
    b.tools.setTool(ToolId::Segment);
    // Picking A for both ends would give a segment without length, so nothing is added.
    b.click({0, 0});
    b.click({0, 0});
    EXPECT_EQ(b.count(Kind::Segment), 1u); // only the one there was
    b.tools.setTool(ToolId::Bisector);
    b.click({0, 0});
    b.click({4, 0});
    EXPECT_EQ(b.count(Kind::Bisector), 1u);
    b.tools.setTool(ToolId::Segment);
    // The pointer's direction is atan(1.1 / 1.9), about 30.07 degrees, and it has to come out as
    // exactly 30.
    b.drag({0, 0}, {1.9, 1.1}, {true, false}); // 15° steps: 30°
    const auto& seg = std::get<LineShape>(b.doc.shapes().at(b.doc.objects().back().id));
    EXPECT_NEAR(std::atan2(seg.b.y - seg.a.y, seg.b.x - seg.a.x) * 180 / std::numbers::pi, 30, 1e-9);
}

TEST(GeometryTool, FreehandStrokesBecomeShapesOrTheMessage) {
    Board b;
    b.tools.setTool(ToolId::Pen);
    // These strokes are given in screen pixels and go to the tool directly, without px().
    auto stroke = [&](const std::vector<Vec2>& pixels) {
        b.tools.press(pixels.front(), {});
        for (Vec2 p : pixels) b.tools.move(p, {});
        b.tools.release(pixels.back(), {});
    };
    std::vector<Vec2> square;
    Vec2 c[] = {{203, 103}, {403, 105}, {401, 303}, {205, 301}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 20; ++k)
            square.push_back(c[i] + (k / 20.0) * (c[(i + 1) % 4] - c[i]) + Vec2{0, std::sin(k) * 1.5});
    square.push_back({206, 106});
    stroke(square);
    ASSERT_EQ(b.count(Kind::Polygon), 1u);
    EXPECT_EQ(b.doc.objects().back().as<PolygonDef>()->pts.size(), 4u);

    std::vector<Vec2> loop;
    // The loop stops two steps of 62 short of a full turn, about 14 px open, and must still read
    // as a circle.
    for (int i = 0; i <= 60; ++i) {
        double t = 2 * std::numbers::pi * i / 62;
        loop.push_back({600 + 70 * std::cos(t), 400 + 70 * std::sin(t)});
    }
    stroke(loop);
    ASSERT_EQ(b.count(Kind::Circle), 1u);
    // 70 px at 50 px per unit is a radius of 1.4 units.
    EXPECT_NEAR(std::get<CircleShape>(b.doc.shapes().at(b.doc.objects().back().id)).r, 70 / 50.0, 0.1);

    std::size_t before = b.doc.objects().size();
    // The stroke is only a few pixels across. It must leave the document untouched and say so
    // through the hint.
    stroke({{10, 10}, {13, 12}, {11, 14}});
    EXPECT_EQ(b.doc.objects().size(), before);
    EXPECT_EQ(b.tools.hintOverride(), "notRecognised");
}

TEST(GeometryTool, UndoTakesBackAWholeGesture) {
    Board b;
    b.tools.setTool(ToolId::Segment);
    b.drag({0, 0}, {3, 1});
    // The drag makes two end points and the segment. One undo must remove all three and one redo
    // must bring them back.
    EXPECT_EQ(b.doc.objects().size(), 3u);
    EXPECT_TRUE(b.doc.undo());
    EXPECT_TRUE(b.doc.objects().empty());
    EXPECT_TRUE(b.doc.redo());
    EXPECT_EQ(b.doc.objects().size(), 3u);
}

TEST(GeometryBoardLoad, BadStoredConstructionsAreCleaned) {
    BoardDocument doc;
    doc.load(R"({"objects":[
        {"id":"a","kind":"point","x":0,"y":0,"name":"A"},
        {"id":"b","kind":"point","x":"NaN","y":1},
        {"id":"c","kind":"point","x":null,"y":1},
        {"id":"s","kind":"segment","a":"a","b":"zz"},
        {"id":"p","kind":"midpoint","a":"a","b":"q"},
        {"id":"q","kind":"midpoint","a":"a","b":"p"},
        {"id":"w","kind":"wobble","a":"a"},
        {"id":"a","kind":"point","x":5,"y":5},
        {"id":"d","kind":"point","x":2,"y":0},
        {"id":"t","kind":"segment","a":"a","b":"d"}],
      "view":{"cx":0,"cy":0,"s":1e9}})");
    // Here s names the absent "zz", while p and q are each defined by the other. Of the two
    // entries called "a", the first stays.
    std::vector<std::string> ids;
    for (const Object& o : doc.objects()) ids.push_back(o.id);
    // Unreadable coordinates take their defaults; references that point
    // nowhere or round in a cycle, unknown kinds and repeated ids go.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d", "t"}));
    for (const auto& [id, shape] : doc.shapes()) {
        if (const auto* p = std::get_if<PointShape>(&shape)) {
            EXPECT_TRUE(isFinite(p->at)) << id;
        }
    }
    // The scale of 1e9 is cut to the largest one allowed.
    EXPECT_EQ(doc.record().view.s, 5000);

    // Loading unreadable text replaces the earlier construction with an empty one; the old objects
    // do not linger.
    doc.load("not json");
    EXPECT_TRUE(doc.objects().empty());
    doc.load(R"({"objects":[],"view":{"s":"x"}})");
    EXPECT_EQ(doc.record().view.s, 50);

    std::string big = R"({"view":{"s":50},"objects":[)";
    for (int i = 0; i < 100000; ++i)
        big += (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(i) +
               R"(","kind":"point","x":1,"y":2})";
    big += "]}";
    doc.load(big);
    // An oversized record is cut down to the limit, not refused, so some of its points must
    // remain.
    EXPECT_LE(doc.objects().size(), kMaxObjects);
    EXPECT_FALSE(doc.objects().empty());
}

} // namespace
} // namespace geometry
