// Shape drags rewrite the line's text: which brackets count as coordinates,
// how moved numbers are written, which capital names the shape borrows, and
// where the knobs of a selected shape sit.
#include "graph/interaction/shape_edit.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace graph {
namespace {

using testing::graphableOf;

// These tests feed formula text to the shape editing functions and check the text, names or knobs
// that come back. Coordinate literals are pairs of plain numbers in brackets, found by byte range;
// moving or setting one rewrites that range and leaves the other text alone. Capital names are
// gathered separately, because a shape can also borrow points defined elsewhere. Knobs and the
// draggable check combine both sources, looking names up in a list of graphables.
TEST(ShapeEdit, CoordinateLiteralsAreFoundWithTheirByteRanges) {
    struct Row {
        std::string text;
        std::vector<std::pair<double, double>> values;
    };
    // A literal needs exactly two complete numbers with a comma between them, so three numbers, a
    // name or an exponent without digits rule it out. An unclosed outer bracket does not hide the
    // pair inside it.
    const Row rows[] = {
        {"polygon((0, 0), (1,2), ( -1.5 , 2e3 ))", {{0, 0}, {1, 2}, {-1.5, 2000}}},
        {"segment((\u22122, 3), (4, \u22120.5))", {{-2, 3}, {4, -0.5}}},
        {"(.5, 1.)", {{0.5, 1}}},
        {"(1E-2, 3e+1)", {{0.01, 30}}},
        {"(1, 2, 3)", {}},
        {"(a, 2)", {}},
        {"(1e, 2)", {}},
        {"(1 2)", {}},
        {"((1, 2)", {{1, 2}}},
        {"circle(P, 3)", {}},
        {"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto found = coordinateLiterals(row.text);
        ASSERT_EQ(found.size(), row.values.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_DOUBLE_EQ(found[i].x, row.values[i].first);
            EXPECT_DOUBLE_EQ(found[i].y, row.values[i].second);
            EXPECT_EQ(row.text[found[i].begin], '(');
            // The end offset is one past the closing bracket, so end minus begin is the length of
            // the literal.
            EXPECT_EQ(row.text[found[i].end - 1], ')');
        }
    }
}

// The minus sign U+2212 takes three bytes in UTF-8. The literal therefore runs from byte 1 up to
// byte 10, where counting characters would end it at 8 and cut the text short.
TEST(ShapeEdit, UnicodeMinusLiteralSpansAllItsBytes) {
    std::string text = "x(\u22121, 2)y";
    auto found = coordinateLiterals(text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].begin, 1u);
    EXPECT_EQ(text.substr(found[0].end), "y");
}

TEST(ShapeEdit, MovedNumbersAreIntegersOrFourDecimals) {
    // The sign is dropped once rounding gives zero, so -0.00001 becomes "0" and not "-0". Trailing
    // zeros go too, and large values are written without an exponent.
    const std::pair<double, const char*> rows[] = {
        {2, "2"},
        {2.0000000001, "2"},
        {-2.9999999999, "-3"},
        {0.1 + 0.2, "0.3"},
        {1.23456, "1.2346"},
        {1.10000, "1.1"},
        {-0.00001, "0"},
        {-0.0, "0"},
        {-1.5, "-1.5"},
        {1e6 + 0.25, "1000000.25"},
    };
    for (const auto& [v, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(movedNumber(v), text);
    }
}

TEST(ShapeEdit, MoveLiteralsShiftsEveryCoordinateAndKeepsTheRest) {
    // A moved pair is written afresh: "(1,2)" gains a space after its comma, and the Unicode minus
    // becomes an ASCII one. P is a name, so it stays as it is.
    EXPECT_EQ(moveLiterals("S = polygon((0, 0), (1,2), (\u22121, 3), P)", 0.5, -1),
              "S = polygon((0.5, -1), (1.5, 1), (-0.5, 2), P)");
    EXPECT_EQ(moveLiterals("circle(P, 2)", 1, 1), "circle(P, 2)");
    // Repeated small drags from the press-time text never pile up float noise.
    EXPECT_EQ(moveLiterals("segment((0.1, 0.2), (0, 0))", 0.2, 0.1), "segment((0.3, 0.3), (0.2, 0.1))");
}

TEST(ShapeEdit, SetLiteralReplacesOnlyTheChosenOne) {
    const std::string text = "bezier((0, 0), (1, 1), (2,1), (3, 0))";
    // The index counts literals from zero, so 2 picks "(2,1)".
    EXPECT_EQ(setLiteral(text, 2, 2.25, -0.0), "bezier((0, 0), (1, 1), (2.25, 0), (3, 0))");
    // Only indices 0 to 3 exist here; one past the end returns the text unchanged.
    EXPECT_EQ(setLiteral(text, 4, 9, 9), text);
}

TEST(ShapeEdit, NamesUsedAreStandaloneCapitalsOtherThanTheDefinedOne) {
    struct Row {
        std::string text;
        std::vector<std::string> names;
    };
    // A name is one capital with an optional subscript, listed once in order of first use. F is
    // left out as a call and A_ for its empty subscript. Greek letters count as part of a word,
    // while the Unicode minus and the middle dot separate names. A single = defines the name
    // before it, which is then skipped on the right too, but == defines nothing.
    const Row rows[] = {
        {"polygon(A, B, C)", {"A", "B", "C"}},
        {"S = polygon(A, B_1, C_{12})", {"A", "B_1", "C_{12}"}},
        {"let T = segment(P, Q)", {"P", "Q"}},
        {"const T = segment(T, Q)", {"Q"}},
        {"circle(P, 2) + P", {"P"}},
        {"ABC + F(2) + Ab + xA + A_ + D", {"D"}},
        {"segment(\u2212A, 2\u00b7B)", {"A", "B"}},
        {"\u03b8A + A\u03b8", {}},
        {"T == segment(T, Q)", {"T", "Q"}},
        {"bezier((0, 0), (1, 1), (2, 1), (3, 0))", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(namesUsed(row.text), row.names);
    }
}

// The third value of each point decides whether it can be dragged: P and R_1 can, Q cannot.
engine::Graphables pointsPQ() {
    return {graphableOf("p", engine::PointGraph{1, 2, true}, "P"),
            graphableOf("q", engine::PointGraph{3, 4, false}, "Q"),
            graphableOf("r", engine::PointGraph{-1, 0, true}, "R_1")};
}

TEST(ShapeEdit, KnobsMarkLiteralsAndDraggableNamedPoints) {
    // Knobs for literals come before those for named points, whatever their order in the text. Q
    // gets none because it cannot be dragged, which leaves three.
    auto knobs = shapeKnobs("S = polygon(P, Q, (5, 6), R_{1})", pointsPQ());
    ASSERT_EQ(knobs.size(), 3u);
    EXPECT_EQ(knobs[0].literal, 0u);
    EXPECT_DOUBLE_EQ(knobs[0].at.x, 5);
    EXPECT_DOUBLE_EQ(knobs[0].radius, 5.5);
    EXPECT_EQ(knobs[1].name, "P");
    EXPECT_DOUBLE_EQ(knobs[1].at.y, 2);
    EXPECT_FALSE(knobs[1].literal);
    EXPECT_EQ(knobs[2].name, "R_{1}"); // the braces are only a way of writing R_1
    EXPECT_DOUBLE_EQ(knobs[2].at.x, -1);
}

TEST(ShapeEdit, BezierControlPointsGetSmallKnobsWithArms) {
    auto knobs = shapeKnobs("B = bezier((0, 0), (1, 1), (2, 1), (3, 0), (4, -1), (5, -1), (6, 0))", {});
    ASSERT_EQ(knobs.size(), 7u);
    // Every third literal, at 0, 3 and 6, is an anchor on the curve with a large knob. The two
    // between are control points, each with an arm to the nearer anchor: 1 to 0, 2 and 4 to 3, 5
    // to 6.
    const double radii[] = {5.5, 4, 4, 5.5, 4, 4, 5.5};
    // NAN stands for no arm. Each literal's x equals its index, so these numbers also name the
    // anchor.
    const double arms[] = {NAN, 0, 3, NAN, 3, 6, NAN}; // x of the anchor each arm runs to
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(knobs[i].radius, radii[i]);
        ASSERT_EQ(knobs[i].armTo.has_value(), !std::isnan(arms[i]));
        if (knobs[i].armTo) {
            EXPECT_DOUBLE_EQ(knobs[i].armTo->x, arms[i]);
        }
    }
    // Fewer than four literals is not a curve with handles.
    for (const auto& k : shapeKnobs("bezier((0, 0), (1, 1), (2, 1))", {})) {
        EXPECT_DOUBLE_EQ(k.radius, 5.5);
        EXPECT_FALSE(k.armTo);
    }
    // Literals outside a bezier call are plain corners.
    for (const auto& k : shapeKnobs("polygon((0, 0), (1, 1), (2, 1), (3, 0))", {})) EXPECT_FALSE(k.armTo);
}

// One movable part is enough: the literal makes up for the fixed Q, and P does so in the second
// line. Z is not in the list, so the third line has nothing to move.
TEST(ShapeEdit, DraggableShapeNeedsALiteralOrAMovablePoint) {
    auto points = pointsPQ();
    EXPECT_TRUE(isDraggableShape("segment(Q, (1, 1))", points));
    EXPECT_TRUE(isDraggableShape("segment(P, Q)", points));
    EXPECT_FALSE(isDraggableShape("segment(Q, Z)", points));
    EXPECT_FALSE(isDraggableShape("P = polygon(Q, Q, Q)", points)); // its own name is not borrowed
}

} // namespace
} // namespace graph
