/*
 * Tests how complex values turn into colours and how a function becomes an image of them. The
 * value tests hold complexColor against fixed bytes and against referenceColor, a separate version
 * of the rule, allowing one step per channel. The image tests take complexColor itself as the
 * expected value for their cells, so they check cell positions and byte layout rather than the
 * rule.
 */
#include "graph/plots/complex_colouring.h"

#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace graph {
namespace {

using engine::Complex;
using testing::complexFnOf;

int brightness(Rgb c) { return c.r + c.g + c.b; }

// The colour rule computed plainly with the standard library.
Rgb referenceColor(Complex z) {
    double m = std::hypot(z.re, z.im);
    // atan2 can be negative, so a full turn is added before fmod to bring the hue into 0 to 1: for
    // -i, -0.25 becomes 0.75.
    double h = std::fmod(std::atan2(z.im, z.re) / (2 * engine::kPi) + 1, 1.0);
    // Position within the current doubling, about 0.585 for a modulus of 3. Zero is kept out
    // because its logarithm is minus infinity and the difference would be NaN.
    double r = m > 0 ? std::log2(m) - std::floor(std::log2(m)) : 0;
    double l = std::clamp(0.08 + (2 / engine::kPi) * 0.84 * std::atan(m) - 0.07 * r, 0.03, 0.97);
    double a = 0.85 * std::min(l, 1 - l);
    // HSL to RGB, with n = 0, 8, 4 for red, green, blue. For z = 1, h is 0, l is 0.5 and a is
    // 0.425, so red is 255 × 0.925, rounded to 236, and the others are 255 × 0.075, rounded to 19.
    auto channel = [&](double n) {
        double k = std::fmod(n + 12 * h, 12.0);
        return static_cast<std::uint8_t>(
            std::lround(255 * (l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})))));
    };
    return {channel(0), channel(8), channel(4)};
}

TEST(ComplexColor, KnownValuesFollowHueAndLightness) {
    struct Row {
        const char* name;
        Complex z;
        Rgb expected;
    };
    const Row rows[] = {
        {"zero is dark red", {0, 0}, {38, 3, 3}},
        {"one is mid red", {1, 0}, {236, 19, 19}},
        {"i is a quarter turn", {0, 1}, {128, 236, 19}},
        {"minus one is cyan", {-1, 0}, {19, 236, 236}},
        {"pole is white", {INFINITY, 0}, {255, 255, 255}},
        {"infinite imaginary part is white", {1, -INFINITY}, {255, 255, 255}},
        {"undefined is grey", {NAN, 0}, {128, 128, 128}},
        {"undefined imaginary part is grey", {2, NAN}, {128, 128, 128}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rgb c = complexColor(row.z);
        // ±1 for lightness that lands on a half byte
        EXPECT_LE(std::abs(c.r - row.expected.r), 1);
        EXPECT_LE(std::abs(c.g - row.expected.g), 1);
        EXPECT_LE(std::abs(c.b - row.expected.b), 1);
    }
}

TEST(ComplexColor, MatchesThePlainFormulaToWithinOneStep) {
    // Moduli from 1e-9 to 1e9 at many angles, including the axes.
    int differing = 0, total = 0;
    for (int e = -90; e <= 90; ++e)
        for (int k = 0; k < 96; ++k) {
            double m = std::pow(10.0, e / 10.0) * (1 + k * 0.0137);
            double angle = 2 * engine::kPi * k / 96;
            Complex z{m * std::cos(angle), m * std::sin(angle)};
            // cos and sin of a rounded quarter turn can leave a residue near 1e-16, so points on
            // the axes are rebuilt with a component that is exactly zero.
            if (k % 24 == 0)
                z = k == 0    ? Complex{m, 0}
                    : k == 24 ? Complex{0, m}
                    : k == 48 ? Complex{-m, 0}
                              : Complex{0, -m};
            Rgb fast = complexColor(z), plain = referenceColor(z);
            ++total;
            if (fast == plain) continue;
            ++differing;
            ASSERT_LE(std::abs(fast.r - plain.r), 1) << z.re << " " << z.im;
            ASSERT_LE(std::abs(fast.g - plain.g), 1) << z.re << " " << z.im;
            ASSERT_LE(std::abs(fast.b - plain.b), 1) << z.re << " " << z.im;
        }
    // 181 × 96 = 17376 values are compared, so the integer limit is 173.
    EXPECT_LT(differing, total / 100); // only values on a rounding edge
}

TEST(ComplexColor, EachDoublingStartsAFaintBand) {
    // Just below a doubling the band term is nearly full and darkens; at the
    // doubling it resets, although the modulus barely changed.
    for (double m : {2.0, 4.0, 0.5}) {
        SCOPED_TRACE(m);
        // By the reference formula the band term is 0 at 2 but about 0.99 at 1.99, which costs
        // nearly 0.07 of lightness.
        EXPECT_GT(brightness(complexColor({m, 0})), brightness(complexColor({m * 0.995, 0})));
    }
    EXPECT_LT(brightness(complexColor({0.01, 0})), brightness(complexColor({100, 0})));
}

TEST(ComplexImage, CellsAreColouredAtTheirCentres) {
    Viewport vp{0.5, -1, 40, 101, 50};
    ColourImage image = complexImage(complexFnOf("z"), vp, 2);
    // 101 px in steps of 2 needs a 51st column, so the width rounds up.
    ASSERT_EQ(image.width, 51);
    ASSERT_EQ(image.height, 25);
    ASSERT_EQ(image.data.size(), 51u * 25u * 4u);
    EXPECT_EQ(image.step, 2);
    // Every row is checked, so a band left out by a thread shows.
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i) {
            Rgb expected = complexColor({toWorldX(vp, (i + 0.5) * 2), toWorldY(vp, (j + 0.5) * 2)});
            const std::uint8_t* px = &image.data[(static_cast<std::size_t>(j) * image.width + i) * 4];
            // The parentheses around the braces keep the macro from splitting its arguments at the
            // inner commas.
            ASSERT_EQ(Rgb({px[0], px[1], px[2]}), expected) << "cell " << i << ", " << j;
            ASSERT_EQ(px[3], 255);
        }
}

TEST(ComplexImage, UndefinedFunctionGivesGreyAndEmptyAreaOneCell) {
    ColourImage grey = complexImage(engine::CompiledComplexFunction{}, Viewport{0, 0, 40, 10, 10}, 1);
    ASSERT_EQ(grey.data.size(), 10u * 10u * 4u);
    for (std::size_t k = 0; k < grey.data.size(); k += 4) ASSERT_EQ(grey.data[k], 128);

    // An area without pixels still yields one cell, so the image is never empty here.
    ColourImage empty = complexImage(complexFnOf("z"), Viewport{0, 0, 40, 0, 0}, 2);
    EXPECT_EQ(empty.width, 1);
    EXPECT_EQ(empty.height, 1);
    EXPECT_EQ(empty.data.size(), 4u);
}

TEST(ComplexImage, PoleCellIsWhite) {
    // On a 3×3 area at one pixel per unit the middle cell's centre is z = 0.
    Viewport vp{0, 0, 1, 3, 3};
    ColourImage image = complexImage(complexFnOf("1/z"), vp, 1);
    // Row 1, column 1 of three columns is cell 4, which starts at byte 16.
    const std::uint8_t* centre = &image.data[(1 * 3 + 1) * 4];
    EXPECT_EQ(Rgb({centre[0], centre[1], centre[2]}), Rgb({255, 255, 255}));
}

} // namespace
} // namespace graph
