// Wheel zoom and drag pan decided from plain pointer events: rates per line
// and per pixel, the point under the pointer staying put, and the threshold
// that keeps a click from nudging the view.
#include "graph/interaction/navigation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace graph {
namespace {

const Viewport kView{0, 0, 40, 800, 600};

TEST(Navigation, WheelFactorFollowsLinesOrPixels) {
    struct Row {
        const char* what;
        WheelInput input;
        double factor;
    };
    const Row rows[] = {
        {"one line down", {-40, 0, 3}, std::exp(-0.05)},
        {"one notch up, three lines", {120, 0, 3}, std::exp(0.15)},
        {"a touchpad's eighth of a notch", {15, 0, 3}, std::exp(0.05 * 3 / 8)},
        {"pixels down", {-120, -100, 3}, std::exp(-0.15)}, // pixels win over the angle
        {"nothing", {0, 0, 3}, 1},
        {"broken input", {NAN, 0, 3}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(wheelZoomFactor(row.input), row.factor, 1e-12);
    }
}

TEST(Navigation, WheelZoomKeepsTheWorldPointUnderThePointer) {
    Navigation nav;
    const double px = 600, py = 150;
    WorldPoint before = toWorld(kView, px, py);
    auto zoomed = nav.wheel(kView, {120, 0, 3}, px, py);
    ASSERT_TRUE(zoomed);
    EXPECT_NEAR(zoomed->scale, 40 * std::exp(0.15), 1e-9);
    WorldPoint after = toWorld(*zoomed, px, py);
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
    // Scrolling back by the same amount undoes it.
    auto back = nav.wheel(*zoomed, {-120, 0, 3}, px, py);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->scale, 40, 1e-9);
    EXPECT_NEAR(back->cx, 0, 1e-12);
    // At the zoom limit there is nothing to redraw.
    Viewport limit = kView;
    limit.scale = kMaxScale;
    EXPECT_FALSE(nav.wheel(limit, {120, 0, 3}, px, py));
    EXPECT_FALSE(nav.wheel(kView, {0, 0, 3}, px, py));
}

TEST(Navigation, DragPansOnlyPastTheThresholdAndFollowsThePointer) {
    Navigation nav;
    nav.press(100, 100);
    // Within 4 px: no pan, and releasing here is a click.
    EXPECT_FALSE(nav.move(kView, 103, 102));
    EXPECT_FALSE(nav.move(kView, 104, 100));
    EXPECT_FALSE(nav.isPanning());
    // Crossing it pans by the whole way from the press, so the world point
    // grabbed stays under the pointer.
    WorldPoint grabbed = toWorld(kView, 100, 100);
    auto v1 = nav.move(kView, 110, 90);
    ASSERT_TRUE(v1);
    EXPECT_TRUE(nav.isPanning());
    auto v2 = nav.move(*v1, 150, 130);
    ASSERT_TRUE(v2);
    WorldPoint under = toWorld(*v2, 150, 130);
    EXPECT_NEAR(under.x, grabbed.x, 1e-12);
    EXPECT_NEAR(under.y, grabbed.y, 1e-12);
    EXPECT_EQ(v2->scale, kView.scale);
    EXPECT_FALSE(nav.release()); // a drag is not a click
    // After release moves do nothing.
    EXPECT_FALSE(nav.move(*v2, 300, 300));
}

TEST(Navigation, PressAndReleaseInPlaceIsAClick) {
    Navigation nav;
    nav.press(10, 10);
    nav.move(kView, 12, 13);
    EXPECT_TRUE(nav.release());
    EXPECT_FALSE(nav.release()); // no press, no click
}

TEST(Navigation, DoubleClickZoomsInTwiceAboutThePoint) {
    Navigation nav;
    auto v = nav.doubleClick(kView, 200, 300);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->scale, 80);
    EXPECT_NEAR(toWorldX(*v, 200), toWorldX(kView, 200), 1e-12);
    EXPECT_NEAR(toWorldY(*v, 300), toWorldY(kView, 300), 1e-12);
}

} // namespace
} // namespace graph
