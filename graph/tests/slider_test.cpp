// Which lines are sliders, the range a slider moves over, and playback that
// sweeps across that range and back at the chosen speed.
#include "graph/sliders/slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace graph {
namespace {

// The default range is -10 to 10, and a value outside it pushes the nearer end out to a whole
// number: 12.5 makes the maximum 13, -11.5 the minimum -12.
TEST(Slider, LinesThatSetANameToANumberAreSliders) {
    struct Row {
        const char* source;
        const char* name;
        double value, min, max;
    };
    const Row rows[] = {
        {"let a = 3/4", "a", 0.75, -10, 10},  {"a = 12.5", "a", 12.5, -10, 13},
        {"b=-2.5", "b", -2.5, -10, 10},       {"  let   k_1 =  -30 ", "k_1", -30, -30, 10},
        {"c = \u22122", "c", -2, -10, 10}, // the minus sign the engine also reads
        {"t = -11.5", "t", -11.5, -12, 10},   {"\u03B8 = 1", "\u03B8", 1, -10, 10},
        {"letter = 4", "letter", 4, -10, 10}, // a name that starts like the keyword
        {"a = 7/2", "a", 3.5, -10, 10},       {"a = -0", "a", 0, -10, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        auto slider = sliderOf(row.source);
        // A fatal check, because the lines below read through the optional.
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->name, row.name);
        EXPECT_DOUBLE_EQ(slider->value, row.value);
        EXPECT_EQ(slider->min, row.min);
        EXPECT_EQ(slider->max, row.max);
    }
}

// These come close to the accepted form: a number may carry one sign in front but none after the
// slash, needs a digit before its point, and takes no exponent, brackets or trailing text. A
// quotient by zero has no value to start from.
TEST(Slider, OtherLinesAreNotSliders) {
    const char* sources[] = {
        "const a = 2",   "a = 2 + 1", "a = 1 2", "a = 3/-4", "a = 1/0", "a = x",   "a = .5",
        "a = 2e3",       "f(x) = 2",  "2 = a",   "a = ",     "a",       "",        "1a = 2",
        "a = 2 // note", "let = 2",   "a == 2",  "a = 2/",   "leta = ", "a = (2)",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(sliderOf(source));
    }
}

// Each field falls back on its own, so a bad step does not discard a good maximum. A maximum not
// above the minimum becomes minimum + 1, here 6, which keeps the range from being empty.
TEST(Slider, EffectiveRangeTakesTheValidChoicesAndDefaultsTheRest) {
    const Slider a{"a", 0.75, -10, 10};
    struct Row {
        const char* what;
        SliderChoice choice;
        SliderRange range;
    };
    const Row rows[] = {
        {"nothing chosen", {}, {-10, 10, 0.1, 1}},
        {"min equal to max", {5.0, 5.0, {}, {}}, {5, 6, 0.1, 1}},
        {"max below min", {5.0, 2.0, {}, {}}, {5, 6, 0.1, 1}},
        {"only max", {{}, 3.0, 0.5, 2.0}, {-10, 3, 0.5, 2}},
        {"zero step and speed", {{}, {}, 0.0, 0.0}, {-10, 10, 0.1, 1}},
        {"negative step and speed", {{}, {}, -1.0, -2.0}, {-10, 10, 0.1, 1}},
        {"not a number", {NAN, INFINITY, NAN, NAN}, {-10, 10, 0.1, 1}},
        {"speed beyond the limit", {{}, {}, {}, 50.0}, {-10, 10, 0.1, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(effectiveRange(a, row.choice), row.range);
    }
}

// The tick count is the range divided by the step, rounded up: 1/0.3 gives 4 ticks, at 0.3, 0.6,
// 0.9 and then 1 instead of 1.2. Under the cap the ticks no longer follow the step: tick 50000 is
// 0.5, where steps of 1e-9 would give 0.00005.
TEST(Slider, RangeControlTicksFollowTheStepFromMin) {
    struct Row {
        const char* what;
        SliderRange range;
        int ticks;
        int tick;
        double value;
    };
    const Row rows[] = {
        {"default range", {-10, 10, 0.1, 1}, 200, 107, 0.7},
        {"first tick is min", {-10, 10, 0.1, 1}, 200, 0, -10},
        {"last tick is max", {-10, 10, 0.1, 1}, 200, 200, 10},
        {"step that does not divide the range", {0, 1, 0.3, 1}, 4, 3, 0.9},
        {"its last tick is still max", {0, 1, 0.3, 1}, 4, 4, 1},
        {"steps counted from an odd min", {0.05, 2, 0.5, 1}, 4, 1, 0.55},
        {"a very fine step is capped", {0, 1, 1e-9, 1}, kMaxSliderTicks, 50000, 0.5},
        {"ticks outside are clamped", {5, 6, 0.25, 1}, 4, 9, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(sliderTicks(row.range), row.ticks);
        EXPECT_DOUBLE_EQ(sliderTickValue(row.range, row.tick), row.value);
    }
}

// 0.76 lies 107.6 steps above -10 and goes to tick 108. Converting NaN or infinity to int is
// undefined in C++, so neither may reach a plain cast.
TEST(Slider, ValuesFindTheirNearestTick) {
    const SliderRange range{-10, 10, 0.1, 1};
    EXPECT_EQ(sliderTickOf(range, 0.76), 108);
    EXPECT_EQ(sliderTickOf(range, 0.7), 107);
    EXPECT_EQ(sliderTickOf(range, -10), 0);
    EXPECT_EQ(sliderTickOf(range, 12.5), 200); // beyond a range the person narrowed
    EXPECT_EQ(sliderTickOf(range, -40), 0);
    EXPECT_EQ(sliderTickOf(range, NAN), 0);
    EXPECT_EQ(sliderTickOf(range, INFINITY), 200);
}

TEST(SliderPlayback, AdvancesBySpeedTimesRangePerSixSeconds) {
    // Speed 2 over -10…10 at 60 frames a second: 2·20·16.7/6000 ≈ 0.11 a frame.
    SliderPlayback play(0);
    const SliderRange range{-10, 10, 0.01, 2};
    const double value = play.advance(range, 16.7);
    EXPECT_NEAR(play.position(), 2 * 20 * 16.7 / 6000, 1e-12);
    EXPECT_DOUBLE_EQ(value, 0.111333); // six decimals, no step rounding below 0.1
}

TEST(SliderPlayback, OnePassAtSpeedOneTakesSixSeconds) {
    SliderPlayback play(-10);
    const SliderRange range{-10, 10, 0.1, 1};
    int frames = 0;
    // A frame moves 20/360 of a unit, so the direction flips after about 360 frames; summed
    // rounding may shift that by one. The limit of 1000 ends the loop if the flip does not come.
    while (play.direction() == 1 && frames < 1000) {
        play.advance(range, 1000.0 / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 360, 1);
    EXPECT_EQ(play.position(), 10);
}

// A 100 ms frame moves 0.333. The first stops at 10 and drops the excess; the second goes to
// 9.667, shown as 9.7. Reflecting the excess would have given 9.8 on the first frame.
TEST(SliderPlayback, BouncesAtBothEnds) {
    SliderPlayback play(9.9);
    const SliderRange range{-10, 10, 0.1, 1};
    EXPECT_DOUBLE_EQ(play.advance(range, 100), 10); // 0.33 would pass the end
    EXPECT_EQ(play.direction(), -1);
    EXPECT_DOUBLE_EQ(play.advance(range, 100), 9.7);

    SliderPlayback fast(9.95);
    const SliderRange quick{-10, 10, 0.1, 20}; // 6.67 a frame
    double lowest = 10;
    // The first four frames give 10, 3.33, -3.33 and -10. The fifth settles the direction, whether
    // rounding left the fourth exactly on the end or just above it.
    for (int i = 0; i < 5; ++i) lowest = std::min(lowest, fast.advance(quick, 100));
    EXPECT_EQ(lowest, -10);
    EXPECT_EQ(fast.direction(), 1);
}

// Uncapped, 5000 ms would move 16.7 units and hit the end. NaN and negative times count as no
// time; a NaN added to the position would stay there through all later frames.
TEST(SliderPlayback, LongOrBrokenFramesAreCapped) {
    const SliderRange range{-10, 10, 0.1, 1};
    SliderPlayback slow(0);
    slow.advance(range, 5000); // a stalled frame counts as 100 ms
    EXPECT_NEAR(slow.position(), 20 * 100.0 / 6000, 1e-12);
    SliderPlayback broken(0);
    broken.advance(range, NAN);
    broken.advance(range, -50);
    EXPECT_EQ(broken.position(), 0);
}

TEST(SliderPlayback, RoundsToTheStepButCarriesThePosition) {
    // Step 1 over -10…10 at speed 1: 0.055 a frame, less than half a step.
    // Carrying the rounded value would stay at 0 for ever.
    SliderPlayback play(0);
    const SliderRange range{-10, 10, 1, 1};
    double value = 0;
    int frames = 0;
    // Nine frames carry 0.495, which still rounds to 0; the tenth carries 0.55 and shows 1.
    while (value == 0 && frames < 100) {
        value = play.advance(range, 16.5);
        ++frames;
    }
    EXPECT_DOUBLE_EQ(value, 1);
    EXPECT_EQ(frames, 10); // 0.5 reached after ten frames of 0.055
}

// The first row moves from 0.3 to 0.353, nearest to 0.25; the second from 0.66 to 0.76, shown as
// 0.8. Rows with a time of 0 test the rounding alone.
TEST(SliderPlayback, ValuesAreMultiplesOfTheStepInSixDecimals) {
    struct Row {
        const char* what;
        SliderRange range;
        double start, dt, value;
    };
    const Row rows[] = {
        {"step 0.25", {-10, 10, 0.25, 1}, 0.3, 16, 0.25},
        {"step 0.1 hides float noise", {-10, 10, 0.1, 1}, 0.66, 30, 0.8},
        {"small step keeps six decimals", {0, 1, 0.001, 1}, 0.1234567, 0, 0.123457},
        {"negative values", {-10, 10, 0.5, 1}, -3.3, 0, -3.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SliderPlayback play(row.start);
        EXPECT_DOUBLE_EQ(play.advance(row.range, row.dt), row.value);
    }
}

} // namespace
} // namespace graph
