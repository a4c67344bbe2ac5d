// The board's core without a display: view, snapping, strokes, undo.
#include "geometry/board/board_view.h"
#include "geometry/board/freehand.h"
#include "geometry/board/snapping.h"
#include "geometry/board/undo_history.h"
#include "geometry/kernel/evaluate.h"
#include "geometry/tests/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace geometry {
namespace {

using test::obj;
using test::pt;

TEST(GeometryBoardView, GridStepIsTheNiceValueOfSixtyPixels) {
    // Each step is 1, 2 or 5 times a power of ten, near 60 / s. Scale 17.2 asks for 3.49 and gets
    // 2, while 17.1 asks for 3.51 and gets 5, so this pair pins the switch close to 3.5.
    struct Case {
        double s, step;
    } cases[] = {{50, 1},      {60, 1},    {40, 2},
                 {30, 2},      {12, 5},    {8, 10},
                 {2, 20},      {100, 0.5}, {400, 0.1} /* 0.15 / 0.1 falls just under 1.5 */,
                 {5000, 0.01}, {17.2, 2},  {17.1, 5},
                 {1000, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_NEAR(gridStep(c.s), c.step, 1e-12);
    }
}

TEST(GeometryBoardView, MappingRoundTripsAndPutsTheCentreMidBoard) {
    // The view is centre (1, -2) at 40 px per unit on an 800 × 600 board. One unit right and one
    // up from the centre is therefore (400 + 40, 300 - 40).
    BoardMapping m{{1, -2, 40}, 800, 600};
    Vec2 centre = m.toScreen({1, -2});
    EXPECT_DOUBLE_EQ(centre.x, 400);
    EXPECT_DOUBLE_EQ(centre.y, 300);
    Vec2 p = m.toScreen({2, -1}); // y up on the board, down on screen
    EXPECT_DOUBLE_EQ(p.x, 440);
    EXPECT_DOUBLE_EQ(p.y, 260);
    Vec2 back = m.toBoard(p);
    EXPECT_NEAR(back.x, 2, 1e-12);
    EXPECT_NEAR(back.y, -1, 1e-12);
}

TEST(GeometryBoardView, WheelZoomKeepsThePointUnderThePointerAndItsLimits) {
    BoardMapping m{{0, 0, 50}, 800, 600};
    Vec2 pointer{620, 130};
    Vec2 under = m.toBoard(pointer);
    // Small wheel steps, below 40, zoom by 0.01 per unit and larger ones by 0.0015: -3 gives
    // 50·e^0.03, about 51.5, and -100 gives 50·e^0.15, about 58.1. Both signs and both rates are
    // covered.
    for (double dy : {-3.0, 3.0, -100.0, 100.0, 30.0}) {
        SCOPED_TRACE(dy);
        BoardMapping z{wheelZoom(m, pointer, dy), 800, 600};
        double k = std::abs(dy) < 40 ? 0.01 : 0.0015;
        EXPECT_NEAR(z.view.s, 50 * std::exp(-dy * k), 1e-9);
        Vec2 after = z.toBoard(pointer);
        EXPECT_NEAR(after.x, under.x, 1e-9);
        EXPECT_NEAR(after.y, under.y, 1e-9);
    }
    // Both views start just inside a limit. A delta of a million means a factor of e^1500 or
    // e^-1500, outside what a double can hold, and the scale must still land exactly on the limit.
    BoardMapping far{{0, 0, 4990}, 800, 600};
    EXPECT_EQ(wheelZoom(far, pointer, -1e6).s, kMaxScale);
    BoardMapping near{{0, 0, 2.5}, 800, 600};
    EXPECT_EQ(wheelZoom(near, pointer, 1e6).s, kMinScale);
    // At 50 px per unit, 100 px is 2 units and 50 px is 1 unit. The y sign flips because the
    // board's y points up.
    BoardView panned = wheelPan(m, {100, 50});
    EXPECT_DOUBLE_EQ(panned.cx, 2);
    EXPECT_DOUBLE_EQ(panned.cy, -1);
}

TEST(GeometryBoardView, ShowEverythingFitsThreeQuartersWithinLimits) {
    BoardMapping m{{5, 5, 10}, 800, 600};
    // With nothing to show, the result is the default view and not the current one, which has
    // centre (5, 5) and scale 10.
    BoardView none = showEverything(m, std::nullopt);
    EXPECT_EQ(none.s, 50);
    EXPECT_EQ(none.cx, 0);
    BoardView v = showEverything(m, Bounds{-2, 0, 6, 3});
    EXPECT_DOUBLE_EQ(v.cx, 2);
    EXPECT_DOUBLE_EQ(v.cy, 1.5);
    EXPECT_DOUBLE_EQ(v.s, 75); // min(800/8, 600/3) × 0.75
    // A box without size would ask for an endless scale and is held at 400. The 1000-wide box
    // below asks for 800/1000 × 0.75 = 0.6 and is raised to 4.
    EXPECT_EQ(showEverything(m, Bounds{0, 0, 0, 0}).s, 400);
    EXPECT_EQ(showEverything(m, Bounds{0, 0, 1000, 10}).s, 4);
}

// Holds everything a snap query needs. Shapes and crossings are worked out once, in that order, in
// the constructor, so a later change to c would not reach them; moving is read afresh at each
// query.
struct SnapFixture {
    Construction c;
    Shapes shapes;
    std::vector<Vec2> crossings;
    BoardMapping map{{0, 0, 50}, 800, 600};
    std::set<Id> moving;

    explicit SnapFixture(Construction objects) : c(std::move(objects)) {
        shapes = evaluate(c);
        crossings = snapCrossings(c, shapes);
    }
    // The nudge is added after mapping to the screen, so it is in pixels, like the radius that
    // ends the options, and a positive y moves the pointer down.
    SnapResult at(Vec2 board, Vec2 nudge = {}, SnapOptions options = {}) {
        return snapPointer({c, shapes, crossings, map, moving}, map.toScreen(board) + nudge, options);
    }
};

TEST(GeometryBoardSnap, PointsComeBeforeMidpointsCrossingsGuidesAndGrid) {
    // A segment A(0,0)–B(2,0) crossed at (1, 0) by C(1,-1)–D(1,1): the
    // midpoint of AB and the crossing coincide; E(3.13, 2.13) lies off grid.
    SnapFixture f({pt("A", 0, 0), pt("B", 2, 0), pt("C", 1, -1), pt("D", 1, 1.2), pt("E", 3.13, 2.13),
                   obj("s", SegmentDef{"A", "B"}), obj("t", SegmentDef{"C", "D"})});
    // The pointer is 5 px right of and 5 px above A, about 7 px away. A also sits on a grid
    // crossing, and the point wins.
    SnapResult r = f.at({0.1, 0.1});
    EXPECT_EQ(r.kind, SnapKind::Point);
    EXPECT_EQ(r.id, "A");
    r = f.at({1.05, 0.05});
    EXPECT_EQ(r.kind, SnapKind::Midpoint);
    r = f.at({1, 0.1}); // the crossing of CD with AB is also AB's midpoint
    EXPECT_EQ(r.kind, SnapKind::Midpoint);
    r = f.at({1.0, 0.11}, {}, {true, false, false, 10});
    EXPECT_EQ(r.kind, SnapKind::Grid); // snapping to points off: the grid
    EXPECT_DOUBLE_EQ(r.at.y, 0);
    r = f.at({1, 0.6});                 // midpoint of CD is (1, 0.1), not within 10 px
    EXPECT_EQ(r.kind, SnapKind::Guide); // aligned with C and D on x
    EXPECT_DOUBLE_EQ(r.at.x, 1);
    // The pointer's y of 0.6 is 30 px from the nearest point heights, 0 and 1.2, so only the x
    // guide applies.
    ASSERT_TRUE(r.guideX);
    EXPECT_FALSE(r.guideY);
    r = f.at({5.04, 4.96});
    EXPECT_EQ(r.kind, SnapKind::Grid);
    EXPECT_DOUBLE_EQ(r.at.x, 5);
    EXPECT_DOUBLE_EQ(r.at.y, 5);
    // With the grid off and no target in reach, the pointer's own position comes back unchanged.
    r = f.at({5.25, 4.75}, {}, {false, true, true, 10});
    EXPECT_EQ(r.kind, SnapKind::None);
    EXPECT_NEAR(r.at.x, 5.25, 1e-12);
    f.moving = {"A"};
    EXPECT_NE(f.at({0.02, 0.02}).id, "A"); // a point being moved is not a target
}

TEST(GeometryBoardSnap, CrossingsSnapAndTheRadiusFollowsTheInput) {
    SnapFixture f({pt("A", -3, 0), pt("B", 3, 0), pt("C", 0, 0.01), pt("D", 1, 1),
                   obj("l", LineDef{"A", "B"}), obj("m", LineDef{"C", "D"})});
    // Lines cross at (-0.01, 0), which is 0.5 px from C: C wins within its radius.
    SnapResult r = f.at({-0.01, 0}, {0, 0}, {false, true, false, 10});
    EXPECT_EQ(r.kind, SnapKind::Point);
    SnapFixture g({pt("A", -3, 0.3), pt("B", 3, 0.3), pt("C", 0.4, -3), pt("D", 0.4, 3),
                   obj("l", LineDef{"A", "B"}), obj("m", LineDef{"C", "D"})});
    // The crossing is at least 130 px from the four points, so only it can attract. A nudge of 8
    // px lies inside the radius of 10; 15 px lies outside 10 but inside 22.
    r = g.at({0.4, 0.3}, {8, 0}, {false, true, false, 10});
    EXPECT_EQ(r.kind, SnapKind::Intersection);
    EXPECT_NEAR(r.at.x, 0.4, 1e-9);
    r = g.at({0.4, 0.3}, {15, 0}, {false, true, false, 10});
    EXPECT_EQ(r.kind, SnapKind::None);
    r = g.at({0.4, 0.3}, {15, 0}, {false, true, false, 22});
    EXPECT_EQ(r.kind, SnapKind::Intersection);
}

// Samples each side from its start up to, but not including, its end, so no corner is doubled. The
// ripple runs across the side and is sin(0) = 0 at the first sample, which leaves the corners
// exact. Four corners at 25 per side give 101 points with the closing one.
std::vector<Vec2> polygonStroke(const std::vector<Vec2>& corners, int perSide, double wobble) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        for (int k = 0; k < perSide; ++k) {
            double t = double(k) / perSide;
            Vec2 n = leftNormal(unit(b - a));
            out.push_back(a + t * (b - a) + wobble * std::sin(k * 1.7) * n);
        }
    }
    out.push_back(corners.front() + Vec2{3, 2}); // nearly closed
    return out;
}

TEST(GeometryBoardStroke, ReadsSegmentsSquaresCirclesAndRefusesScribbles) {
    std::vector<Vec2> line;
    for (int i = 0; i <= 40; ++i) line.push_back({100 + 5.0 * i, 200 + 1.5 * std::sin(i)});
    StrokeShape s = recogniseStroke(line);
    ASSERT_TRUE(std::holds_alternative<StrokeSegment>(s));

    s = recogniseStroke(polygonStroke({{100, 100}, {300, 104}, {296, 300}, {102, 296}}, 25, 2));
    ASSERT_TRUE(std::holds_alternative<StrokePolygon>(s));
    EXPECT_EQ(std::get<StrokePolygon>(s).corners.size(), 4u);

    s = recogniseStroke(polygonStroke({{100, 300}, {300, 300}, {200, 120}}, 30, 1.5));
    ASSERT_TRUE(std::holds_alternative<StrokePolygon>(s));
    EXPECT_EQ(std::get<StrokePolygon>(s).corners.size(), 3u);

    std::vector<Vec2> loop;
    for (int i = 0; i <= 90; ++i) {
        // Dividing by 92 while i stops at 90 leaves the loop open by about 8 degrees, some 11 px
        // at this radius. The radius itself ripples between 77 and 83.
        double t = 2 * std::numbers::pi * i / 92;
        double r = 80 + 3 * std::sin(5 * t);
        loop.push_back({400 + r * std::cos(t), 300 + r * std::sin(t)});
    }
    s = recogniseStroke(loop);
    ASSERT_TRUE(std::holds_alternative<StrokeCircle>(s));
    EXPECT_NEAR(std::get<StrokeCircle>(s).radius, 80, 3);
    EXPECT_NEAR(std::get<StrokeCircle>(s).center.x, 400, 3);

    std::vector<Vec2> scribble{{10, 10}, {14, 12}, {11, 15}};
    EXPECT_TRUE(std::holds_alternative<StrokeUnread>(recogniseStroke(scribble)));
    // Long enough to be a deliberate stroke, but it jumps 40 px up or down at every sample and
    // never returns to its start.
    std::vector<Vec2> zigzag;
    for (int i = 0; i < 30; ++i) zigzag.push_back({10.0 * i, (i % 2) * 40.0});
    EXPECT_TRUE(std::holds_alternative<StrokeUnread>(recogniseStroke(zigzag)));
    // A single point and coordinates that are not finite must come back as unread too.
    EXPECT_TRUE(std::holds_alternative<StrokeUnread>(recogniseStroke({{1, 1}})));
    EXPECT_TRUE(std::holds_alternative<StrokeUnread>(recogniseStroke({{NAN, 1}, {INFINITY, 2}})));
}

TEST(GeometryBoardUndo, KeepsTwoHundredStepsAndRedoesUntilTheNextChange) {
    UndoHistory h;
    auto snap = [](int n) {
        return BoardSnapshot{std::make_shared<const Construction>(Construction{pt("A", n, 0)}),
                             std::make_shared<const DisplayProps>()};
    };
    auto xOf = [](const BoardSnapshot& s) { return s.objects->front().as<PointDef>()->x; };
    // Pushes states 0 to 249, so the oldest are dropped and the newest undo step is 249.
    for (int i = 0; i < 250; ++i) h.push(snap(i));
    EXPECT_EQ(h.undoSize(), UndoHistory::kMaxSteps);
    // The caller passes the present state, 250, which undo keeps for redo while it hands back 249.
    // Redo swaps the same way, so passing 249 returns 250.
    auto back = h.undo(snap(250));
    ASSERT_TRUE(back);
    EXPECT_EQ(xOf(*back), 249);
    auto again = h.redo(*back);
    ASSERT_TRUE(again);
    EXPECT_EQ(xOf(*again), 250);
    EXPECT_FALSE(h.redo(*again));
    back = h.undo(*again);
    h.push(*back); // a new change forgets the redo list
    EXPECT_FALSE(h.canRedo());
    std::size_t n = h.undoSize();
    h.dropLast();
    EXPECT_EQ(h.undoSize(), n - 1);
    UndoHistory empty;
    // With no steps stored, undo returns nothing even though a present state was passed.
    EXPECT_FALSE(empty.undo(snap(0)));
}

} // namespace
} // namespace geometry
