/*
 * Follows a stored look to the drawing: lineStyleOf copies it into the graph's style, then
 * graph::lookFor resolves the colour, where passing true changes a dark custom colour unless the
 * look is exact.
 */
#include "app/list/line_look.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The stored look reaches the graph whole, so its rules decide the drawing.
TEST(LineLook, EveryStoredFieldReachesTheGraphsStyle) {
    Look look;
    look.color = "#102030";
    look.dash = Dash::Dotted;
    look.width = 4;
    look.fill = 0.3;
    look.hidden = true;
    look.exact = true;
    const graph::LineStyle style = lineStyleOf(look);
    EXPECT_EQ(style.color, "#102030");
    EXPECT_EQ(style.dash, graph::Dash::Dotted);
    EXPECT_EQ(style.width, 4);
    EXPECT_EQ(style.fill, 0.3);
    EXPECT_TRUE(style.hidden);
    EXPECT_TRUE(style.exact);
}

TEST(LineLook, DarkCustomColoursAreLightenedUnlessExact) {
    Look look;
    look.color = "#102030";
    EXPECT_NE(graph::lookFor(lineStyleOf(look), true).color, "#102030");
    EXPECT_EQ(graph::lookFor(lineStyleOf(look), false).color, "#102030");
    look.exact = true;
    EXPECT_EQ(graph::lookFor(lineStyleOf(look), true).color, "#102030");

    // Starts afresh so that neither the exact flag nor the custom colour above affects the named
    // one.
    look = Look{};
    look.color = "c3";
    // Slots count from zero, so "c3" lands in slot 2.
    EXPECT_EQ(graph::lookFor(lineStyleOf(look), true).slot, 2);
}

} // namespace
} // namespace app
