// Small scenes painted into images and read back by pixel: colours, widths,
// dashes, rings, the exam theme and the complex image land where the scene
// says. Also leaves a PNG of a whole worksheet in the build tree to look at.
#include "graph/qt/png_export.h"
#include "graph/qt/scene_image.h"
#include "graph/qt/scene_painter.h"

#include "graph/qt/tests/test_app.h"
#include "graph/scene/build_scene.h"
#include "graph/style/colour.h"
#include "graph/style/record_paint.h"
#include "graph/tests/graph_fixtures.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace graph {
namespace {

using testing::ensureApplication;

// Fixture whose helpers build small scenes and read single pixels back. Scenes are given in scene
// units but read in device pixels, so a sample point is the scene coordinate times the factor
// passed to sceneImage.
class ScenePainter : public ::testing::Test {
protected:
    // Runs once before the suite's first test; Qt needs an application object before it can draw
    // text with fonts, as the label tests do.
    static void SetUpTestSuite() { ensureApplication(); }

    // A scene without any records, so a test sees just the background and what it adds itself.
    static Scene blank(double w = 60, double h = 40, FigureStyle style = FigureStyle::Screen) {
        Scene scene;
        scene.width = w;
        scene.height = h;
        scene.style = style;
        return scene;
    }

    // The opaque bytes of a theme colour over white.
    static Colour bytes(const std::string& colour) { return colourOf(colour); }

    // Alpha is dropped and given as 1, so comparisons through this see the colour alone and cannot
    // tell a transparent pixel from an opaque one.
    static Colour at(const QImage& image, int x, int y) {
        QColor c = image.pixelColor(x, y);
        return {c.red(), c.green(), c.blue(), 1};
    }

    // Compares channel by channel and ignores alpha. The default tolerance of 3 absorbs the
    // rounding of blending; antialiased spots need more.
    static bool near(const Colour& a, const Colour& b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
};

std::string text(const Colour& c) { return colourText(c); }

// Lines are flat lists of x, y pairs, here two points. The id is the same for each curve made
// here, so a test that needs distinct ids sets them afterwards.
CurveRecord horizontal(double y, double x0, double x1, double width) {
    CurveRecord curve;
    curve.id = "L1";
    curve.lines = {{x0, y, x1, y}};
    curve.width = width;
    return curve;
}

TEST_F(ScenePainter, ExportThemeFillsTheBackgroundAtTheScaledSize) {
    Theme theme = screenTheme(ThemeMode::Dark, true);
    QImage image = sceneImage(blank(10.4, 7), theme, 3);
    // 10.4 × 3 = 31.2 comes out as 31 whole pixels, and 7 × 3 as 21.
    ASSERT_EQ(image.size(), QSize(31, 21));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    Colour paper = bytes(*theme.background);
    // (30, 20) is the last pixel of a 31 × 21 image, so a fill falling short of the fractional
    // width would be caught there.
    for (auto [x, y] : {std::pair{0, 0}, {30, 20}, {15, 10}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(near(at(image, x, y), paper)) << text(at(image, x, y)) << " vs " << text(paper);
    }
    // Without a background the white underneath shows.
    QImage bare = sceneImage(blank(10, 10), screenTheme(ThemeMode::Dark, false), 1);
    EXPECT_TRUE(near(at(bare, 5, 5), {255, 255, 255, 1}));
}

// At factor 2 a curve at y = 10, 8 wide, covers device rows 12 to 27 and the one at y = 30 rows 52
// to 67. Rows 20 and 60 therefore sample solid colour away from antialiased edges, and row 40 the
// paper between them.
TEST_F(ScenePainter, ThickCurveIsItsPaletteColourAndCustomColourWins) {
    Theme theme = screenTheme(ThemeMode::Light, true);
    Scene scene = blank();
    CurveRecord palette = horizontal(10, 5, 55, 8);
    palette.series = 1;
    CurveRecord custom = horizontal(30, 5, 55, 8);
    custom.color = "#2d70b3";
    scene.curves = {palette, custom};
    QImage image = sceneImage(scene, theme, 2);
    EXPECT_TRUE(near(at(image, 60, 20), bytes(theme.curveColour(1)))) << text(at(image, 60, 20));
    EXPECT_TRUE(near(at(image, 60, 60), bytes("#2d70b3"))) << text(at(image, 60, 60));
    EXPECT_TRUE(near(at(image, 60, 40), bytes(*theme.background)));
}

TEST_F(ScenePainter, OpenPointShowsTheRingFillAndFilledPointItsColour) {
    Theme theme = screenTheme(ThemeMode::Dark, true);
    Scene scene = blank();
    // The thick curve runs beneath both points, over device rows 56 to 103 at factor 4. The open
    // point's centre shows the ring fill only if that fill is painted over the curve rather than
    // left as a hole.
    scene.curves = {horizontal(20, 0, 60, 12)};
    PointRecord open{"P1", 15, 20, 0, false, true, std::nullopt};
    PointRecord filled{"P2", 45, 20, 0, false, false, std::string("#ff0000")};
    scene.points = {open, filled};
    QImage image = sceneImage(scene, theme, 4);
    EXPECT_TRUE(near(at(image, 60, 80), bytes(ringFill(theme)))) << text(at(image, 60, 80));
    EXPECT_TRUE(near(at(image, 180, 80), {255, 0, 0, 1})) << text(at(image, 180, 80));
    // The ring itself is ink, 2 px wide at radius 4.5.
    EXPECT_TRUE(near(at(image, 60, 80 - 18), bytes(theme.ink), 12)) << text(at(image, 60, 62));
}

// An explicit dash wins over the dashed flag: "style solid" sets the flag and still must have no
// gaps.
TEST_F(ScenePainter, DashedAndDottedCurvesHaveGapsSolidOnesNone) {
    Theme theme = screenTheme(ThemeMode::Light, true);
    struct Row {
        const char* name;
        bool dashed;
        std::optional<Dash> dash;
        bool gaps;
    };
    for (const Row& row :
         {Row{"solid", false, std::nullopt, false}, Row{"strict", true, std::nullopt, true},
          Row{"dotted", false, Dash::Dotted, true}, Row{"style solid", true, Dash::Solid, false}}) {
        SCOPED_TRACE(row.name);
        Scene scene = blank(120, 20);
        CurveRecord curve = horizontal(10, 4, 116, 2.5);
        curve.dashed = row.dashed;
        curve.dash = row.dash;
        scene.curves = {curve};
        QImage image = sceneImage(scene, theme, 2);
        int inked = 0, clear = 0;
        // Walks the curve's centre row, y = 10 at factor 2. The curve spans device x 8 to 232, so
        // staying within 20 to 219 keeps the paper beyond its ends from counting as gaps. The
        // conditional picks which counter is raised.
        for (int x = 20; x < 220; ++x) (qGray(image.pixel(x, 20)) > 240 ? clear : inked)++;
        EXPECT_GT(inked, 0);
        EXPECT_EQ(clear > 0, row.gaps) << inked << " inked, " << clear << " clear";
    }
}

TEST_F(ScenePainter, ExamThemeDrawsEverythingBlack) {
    Theme theme = examTheme();
    Scene scene = blank(60, 40, FigureStyle::Exam);
    CurveRecord curve = horizontal(10, 5, 55, 6);
    curve.series = 3;
    // The curve, the point and the fill each carry a colour of their own, which the exam theme has
    // to override.
    curve.color = "#ff0000";
    scene.curves = {curve};
    PointRecord point{"P1", 30, 30, 2, true, false, std::string("#00ff00")};
    scene.points = {point};
    FillRecord fill;
    fill.id = "L2";
    // Flat x, y, width, height: x from 0 to 10 and y from 20 to 40, which keeps the fill clear of
    // both the curve and the point.
    fill.rects = {0, 20, 10, 20};
    fill.color = "#0000ff";
    scene.fills = {fill};
    QImage image = sceneImage(scene, theme, 2);
    EXPECT_TRUE(near(at(image, 60, 20), {0, 0, 0, 1})) << text(at(image, 60, 20));
    EXPECT_TRUE(near(at(image, 60, 60), {0, 0, 0, 1})) << text(at(image, 60, 60));
    // Black at 0.14 opacity over white: 255 × 0.86 = 219.3, rounded to 219.
    int grey = static_cast<int>(std::lround(255 * (1 - 0.14)));
    EXPECT_TRUE(near(at(image, 10, 60), {grey, grey, grey, 1})) << text(at(image, 10, 60));
    // Exam dots are small: 2.6 px, so 4 px off the centre is paper.
    EXPECT_TRUE(near(at(image, 60 + 8, 60), {255, 255, 255, 1})) << text(at(image, 68, 60));
}

TEST_F(ScenePainter, ComplexImageIsScaledByItsStepUnderTheGrid) {
    Theme theme = screenTheme(ThemeMode::Light, true);
    // Opaque black cannot be mistaken for the red cells, so the pixel where both meet tells which
    // was painted last.
    theme.gridMajor = "#000000";
    Scene scene = blank(40, 40);
    ColourImage cells;
    cells.width = 5;
    cells.height = 5;
    cells.step = 4; // covers 20 × 20 pixels
    // Four bytes a cell, red, green, blue, alpha, for all 5 × 5 cells.
    for (int i = 0; i < 25; ++i) cells.data.insert(cells.data.end(), {255, 0, 0, 255});
    scene.image = cells;
    // x = 10.5 is the centre of pixel column 10; a line at a whole number would straddle two
    // columns and be blended in both.
    scene.gridMajor = {10.5, 0, 10.5, 40};
    QImage image = sceneImage(scene, theme, 1);
    EXPECT_TRUE(near(at(image, 5, 5), {255, 0, 0, 1})) << text(at(image, 5, 5));
    EXPECT_TRUE(near(at(image, 10, 5), {0, 0, 0, 1})) << text(at(image, 10, 5));
    // Beyond the 20 × 20 pixels of the image the background must remain.
    EXPECT_TRUE(near(at(image, 30, 30), bytes(*theme.background))) << text(at(image, 30, 30));
}

TEST_F(ScenePainter, UnderlayRunsAfterBackgroundBeforeGrid) {
    Theme theme = screenTheme(ThemeMode::Light, true);
    theme.gridMajor = "#000000";
    Scene scene = blank(20, 20);
    scene.gridMajor = {10.5, 0, 10.5, 20};
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The callback covers the whole scene in blue. Run before the background it would be hidden at
    // (3, 3); run after the grid it would hide the line at (10, 3).
    drawScene(painter, scene, theme,
              [](QPainter& p) { p.fillRect(QRectF(0, 0, 20, 20), QColor(0, 0, 255)); });
    painter.end();
    EXPECT_TRUE(near(at(image, 3, 3), {0, 0, 255, 1}));
    EXPECT_TRUE(near(at(image, 10, 3), {0, 0, 0, 1}));
}

// Rows and columns holding ink darker than the paper.
QRect inkBox(const QImage& image) {
    // A null rectangle united with another gives the other, so the first dark pixel starts the
    // box. An image without ink returns an empty box, which callers check before using its edges;
    // right() and bottom() are the last inked column and row.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

// Font metrics differ between machines, so ink is held to its anchor by bounds of a few pixels
// rather than by exact positions.
TEST_F(ScenePainter, LabelsFollowTheirAnchorAndFractionsStack) {
    Theme theme = examTheme();
    struct Row {
        const char* text;
        Anchor anchor;
    };
    for (const Row& row :
         {Row{"y = x^2", Anchor::End}, Row{"y = x^2", Anchor::Start}, Row{"12", Anchor::Middle}}) {
        SCOPED_TRACE(std::string(row.text) + " " + anchorText(row.anchor));
        Scene scene = blank(120, 40, FigureStyle::Exam);
        scene.labels = {Label{60, 20, row.text, LabelKind::Curve, row.anchor, Baseline::Middle, {}}};
        QRect box = inkBox(sceneImage(scene, theme, 1));
        ASSERT_FALSE(box.isEmpty());
        if (row.anchor == Anchor::End) {
            // Ink must end at the anchor, x = 60, with one pixel allowed for antialiasing.
            EXPECT_LE(box.right(), 61);
        }
        if (row.anchor == Anchor::Start) {
            EXPECT_GE(box.left(), 59);
        }
        if (row.anchor == Anchor::Middle) {
            EXPECT_NEAR(box.center().x(), 60, 3);
        }
        EXPECT_NEAR(box.center().y(), 20, 6);
    }
    // A fraction guide label: ink above and below a bar through y0 − 0.5.
    Scene scene = blank(80, 80, FigureStyle::Exam);
    scene.labels = {Label{40, 40, "-3/4", LabelKind::Guide, Anchor::Start, Baseline::Middle, "g"}};
    QImage image = sceneImage(scene, theme, 2);
    QRect box = inkBox(image);
    EXPECT_LT(box.top(), 70);
    EXPECT_GT(box.bottom(), 90);
    int bar = 0;
    // At factor 2 the bar at 40 − 0.5 falls on device row 79. More than 16 dark pixels there, 8
    // scene units, is a run of ink that digit strokes crossing the row would hardly give.
    for (int x = box.left(); x <= box.right(); ++x) bar += qGray(image.pixel(x, 79)) < 128;
    EXPECT_GT(bar, 16);
}

// Frames written straight into premultiplied memory (curves, labels) must
// look like what Qt draws for the same scene on any other device.
TEST_F(ScenePainter, DirectRasterFramesMatchQtDrawing) {
    Scene scene = blank(160, 100);
    CurveRecord wave;
    wave.id = "L1";
    Polyline line;
    // A sine between y = 20 and 80 gives every slope from flat to steep, and the second line adds
    // one long straight diagonal.
    for (int x = 0; x <= 160; ++x) line.insert(line.end(), {double(x), 50 + 30 * std::sin(x / 12.0)});
    wave.lines = {line, {20, 95, 60, 5}};
    CurveRecord translucent = horizontal(70, 10, 150, 4);
    translucent.id = "L2";
    // Half transparent and crossing the other lines, so a wrong blend over ink as well as over
    // paper shows up.
    translucent.color = "rgba(200, 30, 30, 0.5)";
    CurveRecord dashed = horizontal(85, 5, 155, 2.5);
    dashed.id = "L3";
    dashed.dash = Dash::Dashed;
    scene.curves = {wave, translucent, dashed};
    scene.labels = {Label{40, 20, "12", LabelKind::Axis, Anchor::Middle, Baseline::Top, {}},
                    Label{120, 30, "y = x^2", LabelKind::Curve, Anchor::Start, Baseline::Middle, "L1"}};
    const Theme theme = screenTheme(ThemeMode::Light);
    for (double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        const QImage direct = sceneImage(scene, theme, factor);
        QImage viaQt(direct.size(), QImage::Format_ARGB32); // not premultiplied: Qt draws it all
        viaQt.fill(Qt::white);
        {
            QPainter painter(&viaQt);
            painter.scale(factor, factor);
            drawScene(painter, scene, theme);
        }
        const QImage a = direct.convertToFormat(QImage::Format_ARGB32);
        int inkA = 0, inkB = 0, apart = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = viaQt.pixel(x, y);
                // Total ink is compared as well as single pixels: the totals catch strokes that
                // are too thin or too wide, but not ones drawn in the wrong place.
                inkA += qGray(p) < 200;
                inkB += qGray(q) < 200;
                const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
                // The widest channel difference counts, and just beyond 80, since two rasterisers
                // shade edge pixels differently.
                apart += d > 80;
            }
        EXPECT_NEAR(inkA, inkB, inkB * 0.08);
        // At most one pixel in 200 may differ that much: fewer than 80 of the 16,000 at factor 1,
        // fewer than 320 of the 64,000 at factor 2.
        EXPECT_LT(apart, a.width() * a.height() / 200);
    }
}

TEST_F(ScenePainter, PngEncodesAndEmptySizeGivesNothing) {
    Theme theme = screenTheme(ThemeMode::Light, true);
    auto png = scenePng(blank(20, 10), theme, 3);
    ASSERT_TRUE(png);
    // The first four bytes of the PNG signature.
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(*png, "PNG"));
    EXPECT_EQ(back.size(), QSize(60, 30));
    EXPECT_FALSE(scenePng(blank(0, 10), theme, 3));
    EXPECT_FALSE(scenePng(blank(20, 10), theme, 0));
    // NaN needs its own case because it compares false with everything, so a plain test for factor
    // <= 0 lets it through.
    EXPECT_FALSE(scenePng(blank(20, 10), theme, std::nan("")));
}

TEST_F(ScenePainter, RasterSizeIsBoundedByItsPixelCount) {
    // Each side fits an image; together they would take gigabytes.
    for (auto [w, h, factor] :
         {std::tuple{20000.0, 20000.0, 3.0}, {7000.0, 7000.0, 1.0}, {40000.0, 10.0, 1.0}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " at " + std::to_string(factor));
        // The result holds a message when the size is refused and is empty when it is acceptable.
        auto problem = pngSizeProblem(blank(w, h), factor);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("pixels"), std::string::npos);
        // The image path refuses the same sizes, returning a null image instead of trying to
        // allocate it.
        EXPECT_TRUE(sceneImage(blank(w, h), screenTheme(ThemeMode::Light, true), factor).isNull());
    }
    // 6000 × 6000 is 36 million pixels and accepted, while the 49 million of 7000 × 7000 above are
    // refused, so the bound lies between them.
    EXPECT_FALSE(pngSizeProblem(blank(2000, 2000), 3));
}

TEST_F(ScenePainter, WorksheetFiguresWriteToTheBuildTree) {
    using namespace graph::testing;
    engine::Graphables graphables{curveOf("L1", "x^2-2"), curveOf("L2", "sin(x)"),
                                  curveOf("L3", "x/2", engine::RelOp::Lt), pointOf("P1", 1, -1, "A")};
    Viewport vp{0, 0, 40, 480, 320};
    for (FigureStyle style : {FigureStyle::Screen, FigureStyle::Exam}) {
        SCOPED_TRACE(figureStyleText(style));
        SceneOptions options;
        options.style = style;
        options.sampleStep = 0.5;
        // Gives each id a fixed palette index, so the colours do not depend on the order of the
        // graphables.
        options.series = [](const std::string& id) { return id == "L1" ? 0 : id == "L2" ? 1 : 2; };
        Scene scene = buildScene(graphables, vp, options);
        Theme theme = style == FigureStyle::Exam ? examTheme() : screenTheme(ThemeMode::Light, true);
        auto png = scenePng(scene, theme, 3);
        ASSERT_TRUE(png);
        // GRAPH_QT_TEST_OUT must be a string literal set by the build, as it is joined to the file
        // name at compile time. The style in the name keeps the second figure from overwriting the
        // first.
        QFile file(QStringLiteral(GRAPH_QT_TEST_OUT "/worksheet_%1.png").arg(figureStyleText(style)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*png);
        QImage back;
        ASSERT_TRUE(back.loadFromData(*png, "PNG"));
        // 480 × 320 from the viewport, times 3.
        EXPECT_EQ(back.size(), QSize(1440, 960));
        EXPECT_FALSE(inkBox(back).isEmpty());
    }
}

} // namespace
} // namespace graph
