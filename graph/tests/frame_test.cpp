// The frame: grid lines, axes, exam arrows and letters, tick marks and the
// placement and text of axis numbers.
#include "graph/viewport/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace graph {
namespace {

// The centre is in world units and the scale in pixels per unit: with the default size, scale 40
// shows x from -10 to 10 and y from -7.5 to 7.5, with the origin at pixel (400, 300) when the
// centre is (0, 0).
Viewport view(double cx, double cy, double scale, double w = 800, double h = 600) {
    return {cx, cy, scale, w, h};
}

// The pointers lead into f.labels, so the frame must outlive the result and its labels must not
// change meanwhile.
std::vector<const Label*> labelsOf(const Frame& f, LabelKind kind) {
    std::vector<const Label*> out;
    for (const Label& l : f.labels)
        if (l.kind == kind) out.push_back(&l);
    return out;
}

// Tick labels in a row (same y) or a column (same x), in frame order.
std::vector<std::string> rowTexts(const Frame& f, double y) {
    // Positions are compared exactly, which works because the expected pixels are whole numbers.
    // The anchor keeps out column numbers that happen to share the same y.
    std::vector<std::string> out;
    for (const Label* l : labelsOf(f, LabelKind::Tick))
        if (l->y == y && l->anchor == Anchor::Middle) out.push_back(l->text);
    return out;
}
// The counterpart for the y-axis: a column number is recognised by its middle baseline, whatever
// its anchor, so the helper also serves columns pushed to an edge.
std::vector<std::string> columnTexts(const Frame& f, double x) {
    std::vector<std::string> out;
    for (const Label* l : labelsOf(f, LabelKind::Tick))
        if (l->x == x && l->baseline == Baseline::Middle) out.push_back(l->text);
    return out;
}

using Texts = std::vector<std::string>;

TEST(Frame, DefaultViewHasGridAxesAndEvenNumbers) {
    Frame f = buildFrame(view(0, 0, 40), {});
    // Major 2, minor 0.5 over x −10 … 10 and y −7.5 … 7.5.
    EXPECT_EQ(f.gridMajor.size(), (11u + 7u) * 4);
    // Each line takes four numbers, x and y of both ends. Steps of 0.5 give 41 vertical and 31
    // horizontal lines; less the 11 and 7 major ones, 30 and 24 remain, so no line is in both
    // lists.
    EXPECT_EQ(f.gridMinor.size(), (30u + 24u) * 4);
    EXPECT_EQ(f.axes, (Segments{0, 300, 800, 300, 400, 600, 400, 0}));
    EXPECT_TRUE(f.arrows.empty());
    EXPECT_TRUE(f.ticks.empty());

    // Numbers sit 4 px below the x-axis. The multiples -10 and 10 fall exactly on the edges of the
    // view and get no number, and 0 is left out because the origin has a label of its own. The
    // minus is the typographic sign U+2212, not a hyphen.
    EXPECT_EQ(rowTexts(f, 304), (Texts{"\u22128", "\u22126", "\u22124", "\u22122", "2", "4", "6", "8"}));
    // Columns are listed bottom-up, from ymin.
    EXPECT_EQ(columnTexts(f, 394), (Texts{"\u22126", "\u22124", "\u22122", "2", "4", "6"}));
    // The shared zero comes last in the list and sits in the corner below and left of the origin,
    // in line with both the row and the column.
    const Label& zero = f.labels.back();
    EXPECT_EQ(zero.text, "0");
    EXPECT_EQ(zero.x, 394);
    EXPECT_EQ(zero.y, 304);
    EXPECT_EQ(zero.anchor, Anchor::End);
    EXPECT_EQ(zero.baseline, Baseline::Top);
    for (double v : f.gridMinor) EXPECT_TRUE(std::isfinite(v));
}

TEST(Frame, NumbersMoveToTheEdgeWhenAnAxisIsOutOfView) {
    struct Case {
        const char* name;
        double cx, cy;
        double rowY;
        double columnX;
        Anchor columnAnchor;
    } cases[] = {
        {"above and right of the origin", 30, 20, 600 - 18, 4, Anchor::Start},
        {"below and left of the origin", -30, -20, 4, 800 - 4, Anchor::End},
    };
    // In the first case x runs from 20 to 40 and y from 12.5 to 27.5. The x-axis lies below the
    // view, so its row goes to the bottom edge, and the y-axis lies to the left, so its column
    // goes to the left edge. The second case mirrors this.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = buildFrame(view(c.cx, c.cy, 40), {});
        EXPECT_TRUE(f.axes.empty());
        auto ticks = labelsOf(f, LabelKind::Tick);
        ASSERT_FALSE(ticks.empty());
        int rows = 0, columns = 0;
        for (const Label* l : ticks) {
            // The baseline tells the two groups apart: row numbers hang from their top, column
            // numbers are centred on their line.
            if (l->baseline == Baseline::Top) {
                ++rows;
                EXPECT_EQ(l->y, c.rowY);
            } else {
                ++columns;
                EXPECT_EQ(l->x, c.columnX);
                EXPECT_EQ(l->anchor, c.columnAnchor);
            }
            EXPECT_NE(l->text, "0");
        }
        // The row has 22 to 38 in steps of 2, without the edge values 20 and 40; the column has 14
        // to 26.
        EXPECT_EQ(rows, 9);
        EXPECT_EQ(columns, 7);
    }
}

TEST(Frame, AxisNumbersStayInsideTheArea) {
    // The x-axis near the bottom: the row is lifted to height − 18.
    Frame f = buildFrame(view(0, 7, 40), {});
    // The axis is at pixel 300 + 7 * 40 = 580, so its numbers would start at 584, below the limit
    // of 582.
    EXPECT_EQ(rowTexts(f, 600 - 18).size(), 8u);
    // The y-axis at the left edge: the column is pushed in to x = 4.
    Frame g = buildFrame(view(9.99, 0, 40), {});
    // The axis is at 0.4 px, and the usual 6 px to its left would put the numbers outside the
    // area.
    EXPECT_FALSE(columnTexts(g, 4).empty());
}

TEST(Frame, PiTicksLabelTheXAxisInMultiplesOfPi) {
    FrameOptions options;
    options.piTicks = true;
    // Scale 100: major 1, so the π step is π/2; x spans −4 … 4.
    Frame f = buildFrame(view(0, 0, 100), options);
    // The next multiple, 3π/2, is about 4.71 and outside the view. The option leaves the y-axis
    // with plain numbers, as the column shows.
    EXPECT_EQ(rowTexts(f, 304), (Texts{"\u2212π", "\u2212π/2", "π/2", "π"}));
    EXPECT_EQ(columnTexts(f, 394), (Texts{"\u22122", "\u22121", "1", "2"}));
    // Vertical major lines at the π step, minor ones halfway between.
    std::set<double> majorX, minorX;
    // Equal x at both ends marks a vertical line. Its position is turned back into world units and
    // counted in quarters of π, so that whole numbers can be compared instead of rounded pixels.
    for (std::size_t i = 0; i < f.gridMajor.size(); i += 4)
        if (f.gridMajor[i] == f.gridMajor[i + 2])
            majorX.insert(std::round((f.gridMajor[i] - 400) / 100 / (std::numbers::pi / 4)));
    for (std::size_t i = 0; i < f.gridMinor.size(); i += 4)
        if (f.gridMinor[i] == f.gridMinor[i + 2])
            minorX.insert(std::round((f.gridMinor[i] - 400) / 100 / (std::numbers::pi / 4)));
    EXPECT_EQ(majorX, (std::set<double>{-4, -2, 0, 2, 4}));
    // Odd quarters are the midpoints between major lines; the outermost, 5π/4, is about 3.93 and
    // just fits in the view.
    EXPECT_EQ(minorX, (std::set<double>{-5, -3, -1, 1, 3, 5}));
}

TEST(Frame, ExamFigureHasArrowsLettersAndNoGrid) {
    FrameOptions options;
    options.style = FigureStyle::Exam;
    options.examTicks = ExamTicks::None;
    Frame f = buildFrame(view(0, 0, 40), options);
    EXPECT_TRUE(f.gridMajor.empty());
    EXPECT_TRUE(f.gridMinor.empty());
    EXPECT_TRUE(f.ticks.empty());
    EXPECT_TRUE(labelsOf(f, LabelKind::Tick).empty());
    // Both axes stop 2 px short of the edge, at the very points where the arrows are placed.
    EXPECT_EQ(f.axes, (Segments{0, 300, 798, 300, 400, 600, 400, 2}));
    ASSERT_EQ(f.arrows.size(), 2u);
    EXPECT_EQ(f.arrows[0].dir, ArrowDir::Right);
    EXPECT_EQ(f.arrows[0].x, 798);
    EXPECT_EQ(f.arrows[0].y, 300);
    EXPECT_EQ(f.arrows[1].dir, ArrowDir::Up);
    EXPECT_EQ(f.arrows[1].x, 400);
    EXPECT_EQ(f.arrows[1].y, 2);

    struct Expect {
        const char* text;
        LabelKind kind;
        double x, y;
        Anchor anchor;
    } expected[] = {
        {"x", LabelKind::Axis, 794, 308, Anchor::End},
        {"y", LabelKind::Axis, 408, 6, Anchor::Start},
        {"O", LabelKind::Origin, 395, 305, Anchor::End},
    };
    // The labels are compared by index, so their order (x, y, O) is part of what is checked, and
    // with exactly three there is no room for stray numbers.
    ASSERT_EQ(f.labels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(f.labels[i].text, expected[i].text);
        EXPECT_EQ(f.labels[i].kind, expected[i].kind);
        EXPECT_EQ(f.labels[i].x, expected[i].x);
        EXPECT_EQ(f.labels[i].y, expected[i].y);
        EXPECT_EQ(f.labels[i].anchor, expected[i].anchor);
        EXPECT_EQ(f.labels[i].baseline, Baseline::Top);
    }
}

TEST(Frame, ExamNumbersAreNeverFinerThanOne) {
    FrameOptions options;
    options.style = FigureStyle::Exam;
    options.examTicks = ExamTicks::Integers;
    // Scale 200 on exam: major 0.5, numbers every 1 over x −2 … 2.
    Frame f = buildFrame(view(0, 0, 200), options);
    // At the major step there would also be numbers at 0.5 and 1.5. The values -2 and 2 lie on the
    // edges and are left out.
    EXPECT_EQ(rowTexts(f, 304), (Texts{"\u22121", "1"}));
    EXPECT_EQ(columnTexts(f, 394), (Texts{"\u22121", "1"}));
    // One tick mark per number, across the axis.
    EXPECT_EQ(f.ticks,
              (Segments{200, 296, 200, 304, 600, 296, 600, 304, 396, 500, 404, 500, 396, 100, 404, 100}));
    // No "0" on exam figures: the origin is "O".
    for (const Label& l : f.labels) EXPECT_NE(l.text, "0");
}

TEST(Frame, AxesOffMeansNoAxesAndNoNumbers) {
    FrameOptions options;
    options.axes = false;
    Frame f = buildFrame(view(0, 0, 40), options);
    // Turning the axes off takes their numbers away too, but the grid has its own option and
    // stays.
    EXPECT_TRUE(f.axes.empty());
    EXPECT_TRUE(f.labels.empty());
    EXPECT_FALSE(f.gridMajor.empty());
    options.grid = GridKind::None;
    EXPECT_TRUE(buildFrame(view(0, 0, 40), options).gridMajor.empty());
}

TEST(Frame, PolarGridHasCirclesAndRaysAroundTheOrigin) {
    FrameOptions options;
    options.grid = GridKind::Polar;
    Frame f = buildFrame(view(0, 0, 40), options);
    // R = 500 px; minor 0.5 = 20 px, major 2 = 80 px.
    auto analyse = [](const Segments& segs, std::set<long>& radii, int& rays) {
        // A segment that starts at the origin is a ray. Any other must be a chord of a circle
        // about the origin, with both ends at the same radius. The set merges the many chords of
        // one circle into one entry.
        for (std::size_t i = 0; i < segs.size(); i += 4) {
            double r1 = std::hypot(segs[i] - 400, segs[i + 1] - 300);
            double r2 = std::hypot(segs[i + 2] - 400, segs[i + 3] - 300);
            if (r1 < 1e-9) {
                // Rays reach the corners of the area, hypot(400, 300) = 500 px away, so the grid
                // covers the whole view.
                EXPECT_NEAR(r2, 500, 1e-9);
                ++rays;
            } else {
                EXPECT_NEAR(r1, r2, 1e-9);
                radii.insert(std::lround(r1));
            }
        }
    };
    std::set<long> majorRadii, minorRadii;
    int majorRays = 0, minorRays = 0;
    analyse(f.gridMajor, majorRadii, majorRays);
    analyse(f.gridMinor, minorRadii, minorRays);
    EXPECT_EQ(majorRays, 12);
    EXPECT_EQ(minorRays, 12);
    EXPECT_EQ(majorRadii, (std::set<long>{80, 160, 240, 320, 400, 480}));
    // There are 25 steps of 20 px up to 500, and 6 of them are major circles, which leaves 19.
    EXPECT_EQ(minorRadii.size(), 19u); // 20 … 500 px in 20 px steps, majors excluded
    EXPECT_EQ(*minorRadii.rbegin(), 500);
}

TEST(Frame, PolarGridSkipsCirclesThatMissTheArea) {
    FrameOptions options;
    options.grid = GridKind::Polar;
    // The origin 1000 px left of the area: r0 = 1000.
    Frame f = buildFrame(view(35, 0, 40), options);
    ASSERT_FALSE(f.gridMinor.empty());
    // With the centre at x = 35 the origin falls at pixel 400 - 35 * 40 = -1000.
    double ox = toScreenX(view(35, 0, 40), 0);
    for (std::size_t i = 0; i < f.gridMinor.size(); i += 4) {
        double r = std::hypot(f.gridMinor[i] - ox, f.gridMinor[i + 1] - 300);
        // Rays start at the origin and are skipped; a circle with a radius under 1000 px could not
        // touch the area. One pixel is allowed for rounding.
        if (r > 1e-9) {
            EXPECT_GE(r, 1000 - 1);
        }
    }
}

TEST(Frame, DegenerateViewportsGiveNoRunawayGrid) {
    const double inf = std::numeric_limits<double>::infinity();
    FrameOptions polar;
    polar.grid = GridKind::Polar;
    // Zero scale, infinite scale, a centre and scale whose extent overflows, and an area without
    // size: in each, a loop over grid steps could run without end or fill memory. Both the default
    // and the polar grid are tried.
    for (Viewport vp : {view(0, 0, 0), view(0, 0, inf), view(1e300, 0, 1e-300), view(0, 0, 40, 0, 0)}) {
        for (const FrameOptions& options : {FrameOptions{}, polar}) {
            Frame f = buildFrame(vp, options);
            EXPECT_LT(f.gridMinor.size(), 100000u);
        }
    }
}

TEST(FrameText, EnumsHaveTheirStoredWords) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(figureStyleText(FigureStyle::Exam), "exam");
    EXPECT_STREQ(gridKindText(GridKind::Polar), "polar");
    EXPECT_STREQ(labelKindText(LabelKind::Origin), "origin");
    EXPECT_STREQ(anchorText(Anchor::Middle), "middle");
    EXPECT_STREQ(baselineText(Baseline::Bottom), "bottom");
}

} // namespace
} // namespace graph
