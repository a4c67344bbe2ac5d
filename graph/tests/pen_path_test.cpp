// The pen's anchors become one bezier(...) line: corners repeat themselves
// as control points, dragged handles mirror, closing returns to the start.
#include "graph/interaction/pen_path.h"

#include <gtest/gtest.h>

namespace graph {
namespace {

TEST(PenPath, ClicksWithoutDragsGiveStraightSegments) {
    std::vector<PenAnchor> anchors{{{0, 0}, {}}, {{1, 1}, {}}, {{2, 0}, {}}};
    EXPECT_EQ(penBezierText(anchors, false),
              "bezier((0, 0), (0, 0), (1, 1), (1, 1), (1, 1), (2, 0), (2, 0))");
}

TEST(PenPath, DraggedHandlesLeaveOneAnchorAndMirrorIntoTheNext) {
    // A handle is an offset from its anchor. The incoming control point mirrors it, (2, 0) - (0,
    // 1) = (2, -1), and closing mirrors the first handle to (-1, 0).
    std::vector<PenAnchor> anchors{{{0, 0}, WorldPoint{1, 0}}, {{2, 0}, WorldPoint{0, 1}}};
    auto points = penBezierPoints(anchors, false);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_DOUBLE_EQ(points[1].x, 1);
    EXPECT_DOUBLE_EQ(points[2].x, 2);
    EXPECT_DOUBLE_EQ(points[2].y, -1);
    EXPECT_EQ(penBezierText(anchors, true),
              "bezier((0, 0), (1, 0), (2, -1), (2, 0), (2, 1), (-1, 0), (0, 0))");
}

TEST(PenPath, NumbersAreRoundedToTwoDecimals) {
    // The -0.001 must print as 0, without a minus sign. The mirrored handle gives 1.5 + 0.1 = 1.6,
    // and 2.005001 lies just above the halfway mark, so it rounds up to 2.01.
    std::vector<PenAnchor> anchors{{{0.333333, -0.001}, {}}, {{1.5, 2.005001}, WorldPoint{-0.1, 0.0}}};
    EXPECT_EQ(penBezierText(anchors, false), "bezier((0.33, 0), (0.33, 0), (1.6, 2.01), (1.5, 2.01))");
}

TEST(PenPath, FewerThanTwoAnchorsMakeNoLine) {
    EXPECT_FALSE(penBezierText({}, false));
    // Asking for a closed path does not help a single anchor: there is still no segment to write.
    EXPECT_FALSE(penBezierText({{{1, 1}, {}}}, true));
}

} // namespace
} // namespace graph
