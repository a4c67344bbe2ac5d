// Figures as PNG and PDF bytes: the raster's size follows the factor, and
// the PDF page is the figure's own size, one unit to the centimetre.
#include "geometry/qt/figure_export.h"
#include "geometry/qt/figure_painter.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace geometry {
namespace {

DisplayList segmentFigure(double width, double height) {
    DisplayList list{width, height, "#ffffff", {}};
    list.elements.push_back(
        PathElement{{{10, 10}, {width - 10, height - 10}}, false, {"#000000", 2, {}, true}});
    list.elements.push_back(TextElement{{width / 2, height / 2},
                                        14,
                                        {{"x", true}, {" = 2", false}},
                                        "#000000",
                                        "'Times New Roman', serif",
                                        std::nullopt,
                                        0});
    return list;
}

TEST(FigureExport, PngAtTheFactorAndPdfAtItsOwnSize) {
    int argc = 1;
    char name[] = "geometry_qt_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    DisplayList list = segmentFigure(378, 189);
    for (double factor : {2.0, 4.0}) {
        auto png = figurePng(list, factor);
        ASSERT_TRUE(png);
        QImage image =
            QImage::fromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size()));
        EXPECT_EQ(image.width(), 378 * factor);
        EXPECT_EQ(image.height(), 189 * factor);
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
        EXPECT_EQ(
            image.pixelColor(static_cast<int>(189 * factor), static_cast<int>(94.5 * factor)).lightness() <
                    128 ||
                image.pixelColor(static_cast<int>(20 * factor), static_cast<int>(20 * factor)).lightness() <
                    128,
            true);
    }
    auto pdf = figurePdf(list);
    ASSERT_TRUE(pdf);
    EXPECT_NE(pdf->find("/MediaBox [0 0 283.5 141.75]"), std::string::npos);
    EXPECT_NE(pdf->find("/Width 1512 /Height 756"), std::string::npos);
    EXPECT_FALSE(figurePng(DisplayList{0, 10, {}, {}}, 2)); // nothing to draw on
    // The clipboard takes the picture with its SVG beside it.
    EXPECT_EQ(copyFigure(*figurePng(list, 4), "<svg/>"), CopyResult::Vector);
}

} // namespace
} // namespace geometry
