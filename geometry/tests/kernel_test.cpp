// Evaluation, crossings, dependencies and names of constructions.
#include "geometry/kernel/dependencies.h"
#include "geometry/kernel/evaluate.h"
#include "geometry/tests/fixtures.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

using test::obj;
using test::pt;

TEST(Crossings, CirclesAndLinesCrossZeroOneOrTwoTimes) {
    Shape unit = CircleShape{{0, 0}, 1};
    // The centres are 2 apart, exactly 1 + 1, and touching counts as one point rather than two
    // equal ones.
    EXPECT_EQ(crossings(unit, CircleShape{{2, 0}, 1}).size(), 1u); // tangent
    EXPECT_EQ(crossings(unit, CircleShape{{0, 0}, 2}).size(), 0u); // concentric
    EXPECT_EQ(crossings(unit, CircleShape{{1, 0}, 1}).size(), 2u);
    // The order of the two points is part of the result, since an IntersectionDef picks its
    // crossing by index. It follows the direction of the line, here towards +x, so -1 comes before
    // 1.
    auto through = crossings(LineShape{{-3, 0}, {-2, 0}, Extent::Line}, unit);
    ASSERT_EQ(through.size(), 2u);
    EXPECT_NEAR(through[0].x, -1, 1e-12); // met first going from a towards b
    EXPECT_NEAR(through[1].x, 1, 1e-12);
    // The circle is now the first argument and the line runs towards -x. The point at 1 comes
    // first, so the order depends on the line's direction and not on the order of the arguments.
    auto backwards = crossings(unit, LineShape{{3, 0}, {2, 0}, Extent::Line});
    ASSERT_EQ(backwards.size(), 2u);
    EXPECT_NEAR(backwards[0].x, 1, 1e-12);
    // A segment that stops short of a line does not cross it.
    EXPECT_TRUE(crossings(LineShape{{0, 0}, {1, 1}, Extent::Segment}, LineShape{{5, 0}, {5, 1}, Extent::Line})
                    .empty());
    // The same two points as a ray go on past (1, 1) and meet x = 5 at (5, 5), so only the extent
    // makes the difference.
    EXPECT_EQ(
        crossings(LineShape{{0, 0}, {1, 1}, Extent::Ray}, LineShape{{5, 0}, {5, 1}, Extent::Line}).size(),
        1u);
    // Parallel lines give an empty list, not an error.
    EXPECT_TRUE(
        crossings(LineShape{{0, 0}, {1, 0}, Extent::Line}, LineShape{{0, 1}, {1, 1}, Extent::Line}).empty());
}

TEST(Evaluate, BuildsEachKindFromEarlierShapes) {
    // Each object stands after its inputs, as evaluation needs. The segment runs from (0, 0) to
    // (4, 0) and the circle has radius 3, so they meet at (3, 0) only; (-3, 0) lies off the
    // segment.
    Construction c = {
        pt("A", 0, 0),
        pt("B", 4, 0),
        pt("C", 0, 3),
        obj("m", MidpointDef{"A", "B"}, "M"),
        obj("s", SegmentDef{"A", "B"}, "a"),
        obj("k", CircleDef{"A", "C"}, "c"),
        obj("x", IntersectionDef{"s", "k", 1}, "X"), // only one crossing: falls back to the first
        obj("r", ReflectDef{"C", "s"}, "C\u2032"),
        obj("t", RotateDef{"B", "A", 90}, "B\u2033"),
        obj("p", PerpendicularDef{"s", "m"}),
        obj("g", RegularDef{"A", "B", 4}),
        obj("v", VertexDef{"g", 2}, "V"),
        obj("an", AngleDef{"B", "A", "C"}),
        obj("e", EllipseDef{"A", 2, 1, 0}),
        obj("ph", PathDef{{{"A", std::nullopt, Vec2{1, 1}}, {"B", Vec2{-1, 1}, std::nullopt}}, false}),
    };
    Shapes s = evaluate(c);
    EXPECT_EQ(std::get<PointShape>(s.at("m")).at, (Vec2{2, 0}));
    // Only points given by coordinates are free; a midpoint follows its inputs and cannot be moved
    // on its own.
    EXPECT_FALSE(std::get<PointShape>(s.at("m")).free);
    EXPECT_TRUE(std::get<PointShape>(s.at("A")).free);
    EXPECT_NEAR(std::get<PointShape>(s.at("x")).at.x, 3, 1e-12);
    EXPECT_NEAR(std::get<PointShape>(s.at("r")).at.y, -3, 1e-12);
    // A positive angle turns counter-clockwise: B at (4, 0) turned by 90 about A lands on (0, 4).
    EXPECT_NEAR(std::get<PointShape>(s.at("t")).at.y, 4, 1e-12);
    // The perpendicular is a full line although it was built on a segment.
    EXPECT_EQ(std::get<LineShape>(s.at("p")).extent, Extent::Line);
    // Corners count from 0 with A and B as the first two, so index 2 is the corner after B, at (4,
    // 4) for side 4.
    Vec2 v = std::get<PointShape>(s.at("v")).at;
    EXPECT_NEAR(v.x, 4, 1e-12);
    EXPECT_NEAR(v.y, 4, 1e-12); // the square lies to the left of A→B
    EXPECT_NEAR(std::get<AngleShape>(s.at("an")).degrees, 90, 1e-12);
    const auto& path = std::get<PathShape>(s.at("ph"));
    // One curve between two nodes has four control points: node, handle, handle, node. Its
    // polyline has 41 points, which makes 40 steps.
    EXPECT_EQ(path.controls.size(), 4u);
    EXPECT_EQ(path.pts.size(), 41u);
    EXPECT_EQ(path.controls[1], (Vec2{1, 1}));
}

TEST(Evaluate, MissingOrDegenerateInputsSpreadToDependants) {
    // Each entry fails for one reason of its own. A and B share a position, so the segment and the
    // pentagon on them have no direction; g61 has two distinct base points and fails by its number
    // of corners; the ellipse has a radius of 0.
    Construction c = {
        pt("A", 1, 1),
        pt("B", 1, 1),
        pt("C", 2, 0),
        obj("s", SegmentDef{"A", "B"}),        // a = b
        obj("m", MidpointDef{"A", "nowhere"}), // missing input
        obj("k", CircleDef{"C", "m"}),         // built on a missing shape
        obj("g61", RegularDef{"A", "C", 61}),
        obj("gab", RegularDef{"A", "B", 5}),
        obj("w", MidpointDef{"A", "late"}), // refers to a later object
        pt("late", 0, 0),
        obj("i", IntersectionDef{"C", "A", 0}), // points do not cross
        obj("e", EllipseDef{"C", 0, 1, 0}),
    };
    Shapes s = evaluate(c);
    // A shape that cannot be built is left out of the map, and that absence is what its dependants
    // see. "w" stays out although "late" itself is built, because evaluation runs once in list
    // order.
    for (const char* id : {"s", "m", "k", "g61", "gab", "w", "i", "e"}) EXPECT_FALSE(s.count(id)) << id;
    EXPECT_TRUE(s.count("late"));
}

TEST(Dependencies, DeleteCascadesAndClosureCollectsInputs) {
    Construction c = {
        pt("A", 0, 0),
        pt("B", 2, 0),
        pt("D", 5, 5),
        obj("s", SegmentDef{"A", "B"}),
        obj("m", MidpointDef{"A", "B"}),
        obj("k", CircleDef{"m", "D"}),
        obj("n", SegmentDef{"D", "D"}),
    };
    // Removing A takes s and m, which use it directly, and k, which uses m. Of seven objects B, D
    // and n remain, in their old order.
    Construction left = deleteObjects(c, {"A"});
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].id, "B");
    EXPECT_EQ(left[1].id, "D");
    EXPECT_EQ(left[2].id, "n");
    Construction needed = closure(c, {"k"});
    std::vector<Id> ids;
    for (const auto& o : needed) ids.push_back(o.id);
    // The closure includes the requested object and keeps construction order, so it can be
    // evaluated as it stands.
    EXPECT_EQ(ids, (std::vector<Id>{"A", "B", "D", "m", "k"}));
    // m is passed through to A and B, since it is derived; only the free points underneath k are
    // returned.
    EXPECT_EQ(freeParts(c, {"k"}), (std::set<Id>{"A", "B", "D"}));
    EXPECT_TRUE(isPrimary(c[3]));
    EXPECT_FALSE(isPrimary(c[4]));
}

TEST(Dependencies, CornerIdsOfARegularPolygonFollowK) {
    Construction c = {pt("A", 0, 0),
                      pt("B", 1, 0),
                      obj("g", RegularDef{"A", "B", 5}),
                      obj("v4", VertexDef{"g", 4}),
                      obj("v2", VertexDef{"g", 2}),
                      obj("v3", VertexDef{"g", 3})};
    // The vertices are stored as 4, 2, 3 but come back by their index, after the two base points
    // that serve as corners 0 and 1.
    EXPECT_EQ(cornerIds(c[2], c), (std::vector<Id>{"A", "B", "v2", "v3", "v4"}));
}

TEST(Names, NextNameRunsThroughTheAlphabetThenSubscripts) {
    Construction c;
    EXPECT_EQ(nextName(c), "A");
    for (char l = 'A'; l <= 'Z'; ++l) c.push_back(pt(std::string(1, l), 0, 0));
    // With all 26 letters taken the subscript starts at 1. Lower-case names run through their own
    // alphabet, so "a" is still free.
    EXPECT_EQ(nextName(c), "A_1");
    EXPECT_EQ(nextName(c, true), "a");
    c.push_back(pt("A1", 0, 0, "A_1"));
    // The letter advances before the subscript does: with A_1 taken the next name is B_1, not A_2.
    // The name decides here, not the id "A1".
    EXPECT_EQ(nextName(c), "B_1");
}

TEST(Names, CopyRedirectsInnerReferencesAndRenames) {
    Construction c = {pt("A", 0, 0), pt("B", 1, 0), obj("s", SegmentDef{"A", "B"}, "a"),
                      obj("r", ReflectDef{"B", "s"}, "B\u2032")};
    int counter = 0;
    // The new ids come from the callback in the order of the objects, so B, s and r become n1, n2
    // and n3. A is not in the copied set.
    Construction copies =
        copyObjects({c[1], c[2], c[3]}, c, {1, 2}, [&] { return "n" + std::to_string(++counter); });
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].id, "n1");
    EXPECT_EQ(copies[0].name, "C");
    // The offset {1, 2} is applied to the free point: x goes from 1 to 2. The copied segment and
    // reflection move through their references.
    EXPECT_EQ(copies[0].as<PointDef>()->x, 2);
    EXPECT_EQ(copies[1].as<SegmentDef>()->a, "A"); // outside the copy: kept
    EXPECT_EQ(copies[1].as<SegmentDef>()->b, "n1");
    EXPECT_EQ(copies[1].name, "b");
    EXPECT_EQ(copies[2].as<ReflectDef>()->line, "n2");
    EXPECT_EQ(copies[2].name, "B\u2032"); // reflections keep their names
}

TEST(Crossings, SnapListIsCappedAndCachedPerVersion) {
    Construction c;
    // The l lines are parallel to each other and so are the m lines, but each l crosses each m.
    // That gives 40 * 40 = 1600 distinct points, enough to reach the cap.
    for (int i = 0; i < 40; ++i) {
        c.push_back(pt("p" + std::to_string(i), i, 0));
        c.push_back(pt("q" + std::to_string(i), i + 0.5, 10));
        c.push_back(obj("l" + std::to_string(i), LineDef{"p" + std::to_string(i), "q" + std::to_string(i)}));
        c.push_back(pt("h" + std::to_string(i), 0, i));
        c.push_back(pt("k" + std::to_string(i), 1, i + 0.3));
        c.push_back(obj("m" + std::to_string(i), LineDef{"h" + std::to_string(i), "k" + std::to_string(i)}));
    }
    Shapes s = evaluate(c);
    EXPECT_EQ(snapCrossings(c, s).size(), kSnapCrossingCap);
    CrossingCache cache;
    // The address is kept to show below that a second call with the same version returns the same
    // stored list.
    const auto* first = &cache.get(1, c, s);
    Construction small = {pt("A", 0, 0), pt("B", 1, 1), obj("l", LineDef{"A", "B"})};
    // The version alone decides whether the list is rebuilt; the construction passed in is not
    // compared. A caller must therefore change the version with each edit, or it gets the old
    // crossings.
    EXPECT_EQ(cache.get(1, small, evaluate(small)).size(), kSnapCrossingCap); // same version: kept
    EXPECT_EQ(first, &cache.get(1, c, s));
    // A new version rebuilds the list, and a single line has nothing to cross.
    EXPECT_TRUE(cache.get(2, small, evaluate(small)).empty());
}

} // namespace
} // namespace geometry
