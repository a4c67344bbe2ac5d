// What a pan changes in a frame moved by whole pixels: the strips it did
// not reach and a seam inside its old edges, items the view places (a
// label held at the edge, an arrow) where they were and are, and nothing
// for items that moved with the world; frames that cannot be reused; boxes
// merged into few passes; and a scene cut down to what reaches a box.
#include "graph/scene/pan_damage.h"

#include "graph/style/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace graph {
namespace {

const Theme kTheme = screenTheme(ThemeMode::Light);

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool anyTouches(const std::vector<Box>& boxes, double x, double y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
        return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom;
    });
}

// A plane of 200 × 100 whose world sits at `ox`: grid lines every 20 px
// across the whole plane, an axis, a curve, a point, a tick label that
// moves with the world and an axis name held at the right edge.
Scene plane(double ox) {
    Scene scene;
    scene.width = 200;
    scene.height = 100;
    for (double x = std::fmod(ox, 20); x < 200; x += 20)
        scene.gridMinor.insert(scene.gridMinor.end(), {x, 0, x, 100});
    scene.axes = {0, 50, 200, 50, ox + 100, 0, ox + 100, 100};
    scene.arrows.push_back({200, 50, ArrowDir::Right});
    CurveRecord curve;
    curve.id = "L1";
    curve.lines.push_back({0, 80, 200, 20});
    scene.curves.push_back(curve);
    PointRecord point;
    point.id = "P";
    point.x = ox + 60;
    point.y = 30;
    scene.points.push_back(point);
    scene.labels.push_back({ox + 120, 55, "1", LabelKind::Tick, Anchor::Middle, Baseline::Top, {}});
    scene.labels.push_back({194, 58, "x", LabelKind::Axis, Anchor::End, Baseline::Top, {}});
    return scene;
}

TEST(PanDamage, WhatMovedWithTheWorldIsKeptAndWhatTheViewPlacesIsRedrawn) {
    const auto damage = panDamage(plane(0), plane(6), 6, 0, kTheme);
    ASSERT_TRUE(damage);
    // The strip on the left and the seam inside the old left edge.
    EXPECT_TRUE(anyTouches(*damage, 0, 50));
    EXPECT_TRUE(anyTouches(*damage, 6 + 2, 50));
    // The axis name and arrow stayed at the right edge while the world moved under them.
    EXPECT_TRUE(anyTouches(*damage, 190, 62));
    EXPECT_TRUE(anyTouches(*damage, 199, 50));
    // The tick label, the point and the grid came with the world: the middle is kept.
    for (const Box& box : *damage) {
        SCOPED_TRACE(::testing::Message()
                     << box.left << " " << box.top << " " << box.right << " " << box.bottom);
        EXPECT_TRUE(inside(box, {0, 0, 200, 100}));
        EXPECT_FALSE(box.left <= 126 && 126 <= box.right && box.top <= 60 && 60 <= box.bottom);
        EXPECT_FALSE(box.left <= 66 && 66 <= box.right && box.top <= 30 && 30 <= box.bottom);
    }
}

TEST(PanDamage, ALabelThatDidNotComeWithTheWorldIsRedrawnWhereItWasAndIs) {
    Scene before = plane(0), after = plane(6);
    after.labels[0].x += 30; // moved to its other side, say
    const auto damage = panDamage(before, after, 6, 0, kTheme);
    ASSERT_TRUE(damage);
    EXPECT_TRUE(anyTouches(*damage, 126, 60)); // where the old one landed
    EXPECT_TRUE(anyTouches(*damage, 156, 60)); // where the new one is
}

TEST(PanDamage, FramesThatCannotBeReusedGiveNothing) {
    const Scene before = plane(0);
    Scene otherCurve = plane(6);
    otherCurve.curves[0].id = "L2";
    Scene withImage = plane(6);
    withImage.image = ColourImage{};
    Scene otherSize = plane(6);
    otherSize.width = 300;
    EXPECT_FALSE(panDamage(before, otherCurve, 6, 0, kTheme));
    EXPECT_FALSE(panDamage(before, withImage, 6, 0, kTheme));
    EXPECT_FALSE(panDamage(before, otherSize, 6, 0, kTheme));
    EXPECT_FALSE(panDamage(before, plane(6), 240, 0, kTheme)); // nothing of it stays
}

TEST(PanDamage, BoxesMergeIntoFewPasses) {
    // Overlapping boxes become one; empty ones go.
    auto merged = mergeBoxes({{0, 0, 10, 10}, {5, 5, 15, 15}, {3, 3, 3, 9}}, 8);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_DOUBLE_EQ(merged[0].right, 15);
    // Far-apart boxes stay apart until there are too many.
    std::vector<Box> far;
    for (int i = 0; i < 5; ++i) far.push_back({i * 300.0, i * 300.0, i * 300.0 + 10, i * 300.0 + 10});
    EXPECT_EQ(mergeBoxes(far, 8).size(), 5u);
    merged = mergeBoxes(far, 2);
    ASSERT_EQ(merged.size(), 2u);
    for (const Box& box : far) // every box is still covered
        EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const Box& m) { return inside(box, m); }));
}

TEST(SceneWithin, KeepsWhatReachesTheBoxOnly) {
    Scene scene = plane(0);
    CurveRecord dashed;
    dashed.id = "L2";
    dashed.dashed = true;
    dashed.lines.push_back({0, 10, 100, 10, 200, 90});
    scene.curves.push_back(dashed);
    FillRecord fill;
    fill.id = "L3";
    fill.rects = {0, 0, 10, 10, 150, 80, 10, 10};
    scene.fills.push_back(fill);
    const Box box{140, 70, 170, 100};
    const Scene part = sceneWithin(scene, box, kTheme);
    // Records stay in their order, emptied where nothing reaches the box.
    ASSERT_EQ(part.curves.size(), 2u);
    ASSERT_EQ(part.fills.size(), 1u);
    EXPECT_EQ(part.fills[0].rects, (std::vector<double>{150, 80, 10, 10}));
    // The solid curve is cut to the run near the box; the dashed one stays
    // whole, its dashes being measured from its start.
    ASSERT_EQ(part.curves[0].lines.size(), 1u);
    EXPECT_EQ(part.curves[0].lines[0], (std::vector<double>{0, 80, 200, 20}));
    EXPECT_EQ(part.curves[1].lines, dashed.lines);
    EXPECT_TRUE(part.points.empty());
    EXPECT_TRUE(part.labels.empty());
    EXPECT_TRUE(part.arrows.empty());
    EXPECT_EQ(part.axes.size(), 0u); // the axes run at y 50 and x 100
    // A long polyline keeps only its pieces near the box.
    Scene wavy = plane(0);
    wavy.curves[0].lines[0] = {0, 50, 50, 50, 100, 50, 150, 85, 200, 85};
    const Scene cut = sceneWithin(wavy, box, kTheme);
    ASSERT_EQ(cut.curves[0].lines.size(), 1u);
    EXPECT_EQ(cut.curves[0].lines[0], (std::vector<double>{100, 50, 150, 85, 200, 85}));
}

} // namespace
} // namespace graph
