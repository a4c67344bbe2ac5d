// The graph lines of a construction: their exact texts, and that every line
// of a construction with reflected and turned points parses and evaluates
// in a line program.
#include "geometry/kernel/evaluate.h"
#include "geometry/kernel/graph_lines.h"
#include "geometry/tests/fixtures.h"

#include "engine/program/line_program.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

using test::obj;
using test::pt;

// Thirteen objects give twelve lines: the angle has no line, and the rest follow in construction
// order. Named objects become definitions, while unnamed ones are written as bare expressions that
// refer to the named points.
TEST(GraphLines, EachKindWritesItsLine) {
    Construction c = {
        pt("A", 0, 0),
        pt("B", 2, -0.0001),
        pt("C", 1, 3),
        obj("m", MidpointDef{"A", "B"}, "M"),
        obj("s", SegmentDef{"A", "B"}),
        obj("k", CircleDef{"A", "C"}),
        obj("q", CompassDef{"C", "A", "B"}),
        obj("t", PolygonDef{{"A", "B", "C"}}),
        obj("p", PerpendicularDef{"s", "C"}),
        obj("e", EllipseDef{"m", 2, 1, 0}),
        pt("E", 1, -2),
        obj("e2", EllipseDef{"E", 2, 1, 0}),
        obj("an", AngleDef{"A", "B", "C"}),
    };
    auto lines = linesForGraph(c, evaluate(c));
    // B's y of -0.0001 is written as 0 without a minus sign. The perpendicular is given by two
    // points: C, and C moved by AB turned a quarter left, (1, 3) + (0, 2) = (1, 5) after rounding.
    // The ellipse around M shows its centre as the number (1, 0), not by name.
    std::vector<std::string> want = {
        "A = (0, 0)",
        "B = (2, 0)",
        "C = (1, 3)",
        "M = midpoint(segment(A, B))",
        "segment(A, B)",
        "circle(A, C)",
        "circle(C, length(segment(A, B)))",
        "polygon(A, B, C)",
        "line((1, 3), (1, 5))",
        "(x - 1)^2/4 + (y + 0)^2/1 = 1",
        "E = (1, -2)",
        "(x - 1)^2/4 + (y + 2)^2/1 = 1",
    };
    EXPECT_EQ(lines, want);
}

TEST(GraphLines, NamesTheLanguageCannotReadGetStandIns) {
    EXPECT_TRUE(isLineName("A_1"));
    for (const char* bad : {"", "P\u2032", "P'", "x", "y", "pi", "e", "sin", "circle", "A B", "2A", "let"})
        EXPECT_FALSE(isLineName(bad)) << bad;
    // r and r2 carry the same primed name, so the second export name gets a number. The prime
    // alone picks the _r ending: "ap" is a free point and still becomes Q_r. pt() replaces an
    // empty name by the id, so "blank" is named "blank".
    Construction c = {
        pt("P", 1, 2),
        pt("Q", 3, 0),
        obj("l", LineDef{"P", "Q"}),
        obj("r", ReflectDef{"P", "l"}, "P\u2032"),
        obj("t", RotateDef{"P", "Q", 90}, "P\u2033"),
        obj("r2", ReflectDef{"Q", "l"}, "P\u2032"),
        pt("x", 5, 5, "x"),
        pt("blank", 6, 6, ""),
        pt("sp", 1, 1, "A B"),
        pt("dup", 0, 1, "P"),
        pt("ap", 2, 2, "Q'"),
        obj("s", SegmentDef{"r", "t"}),
        obj("u", PolygonDef{{"r", "t", "x"}}),
        obj("m", MidpointDef{"r2", "dup"}),
        obj("k", CircleDef{"blank", "ap"}),
    };
    Shapes shapes = evaluate(c);
    auto names = exportNames(c, shapes);
    EXPECT_EQ(names.at("r"), "P_r");
    EXPECT_EQ(names.at("t"), "P_t");
    EXPECT_EQ(names.at("r2"), "P_r_2");
    EXPECT_EQ(names.at("ap"), "Q_r");
    EXPECT_EQ(names.at("sp"), "AB");
    auto lines = linesForGraph(c, shapes);
    // Every line is set before a result is read, because lines refer to names that other lines
    // define.
    engine::LineProgram program;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ids.push_back("L" + std::to_string(i));
        program.set(ids.back(), lines[i]);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        auto status = program.result(ids[i]).status;
        EXPECT_TRUE(status == engine::LineStatus::Value) << engine::lineStatusText(status);
    }
}

} // namespace
} // namespace geometry
