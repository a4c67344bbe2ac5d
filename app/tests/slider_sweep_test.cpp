// Sweeping a slider for an export: values are set in the program only, the
// graph's hidden lines stay out of every frame, and the line comes back.
#include "app/list/slider_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace app {
namespace {

LineRecord lineOf(const std::string& id, const std::string& source, bool hidden = false) {
    LineRecord line;
    line.id = id;
    line.source = source;
    if (hidden) line.look = Look{std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, false};
    return line;
}

// Line s holds the slider a, c is a curve that depends on it, and h is a hidden parabola. The
// sources go into both the program and the records, but the hidden mark is only in the record.
struct SweepFixture : ::testing::Test {
    void SetUp() override {
        lines = {lineOf("s", "let a = 3/4"), lineOf("c", "y = a x"), lineOf("h", "y = x^2", true)};
        for (const auto& line : lines) program.set(line.id, line.source);
        program.setOrder({"s", "c", "h"});
    }
    double valueOfCurveAt(const engine::Graphables& shown, double x) {
        for (const auto& g : shown)
            if (g.id == "c") return g.as<engine::CurveGraph>()->fn(x);
        // NaN equals nothing, so a missing curve fails the comparison.
        return NAN;
    }
    engine::LineProgram program;
    std::vector<LineRecord> lines;
};

TEST_F(SweepFixture, StepsTheValueLeavesHiddenLinesOutAndRestores) {
    auto sweep = SliderSweep::of(program, lines, "a");
    ASSERT_TRUE(sweep.has_value());
    // The slider's source names no range, so the sweep supplies -10 to 10.
    EXPECT_EQ(sweep->min(), -10);
    EXPECT_EQ(sweep->max(), 10);
    for (double v : {-10.0, 2.5, 10.0}) {
        SCOPED_TRACE(v);
        const engine::Graphables shown = sweep->at(v);
        // The curve is y = a x, so at x = 2 a value of 2.5 gives 5.
        EXPECT_DOUBLE_EQ(valueOfCurveAt(shown, 2), 2 * v);
        for (const auto& g : shown) EXPECT_NE(g.id, "h");
    }
    sweep->restore();
    // Compared as text: the fraction has to return as written, not as 0.75.
    EXPECT_EQ(program.source("s"), "let a = 3/4");
    EXPECT_DOUBLE_EQ(valueOfCurveAt(program.graphables(), 2), 1.5);
}

TEST_F(SweepFixture, EndingWithoutRestoreStillPutsTheLineBack) {
    {
        auto sweep = SliderSweep::of(program, lines, "a");
        ASSERT_TRUE(sweep.has_value());
        sweep->at(7);
        // Shows that the sweep did change the line; otherwise the check after the block would
        // prove nothing.
        EXPECT_NE(program.source("s"), "let a = 3/4");
    } // an export that failed part-way
    EXPECT_EQ(program.source("s"), "let a = 3/4");
}

TEST_F(SweepFixture, OnlySlidersHaveASweep) {
    EXPECT_FALSE(SliderSweep::of(program, lines, "b").has_value());
    // The program and the record change together, so the refusal comes from the line being a const
    // and not from a mismatch.
    program.set("s", "const a = 2");
    lines[0].source = "const a = 2";
    EXPECT_FALSE(SliderSweep::of(program, lines, "a").has_value());
}

} // namespace
} // namespace app
