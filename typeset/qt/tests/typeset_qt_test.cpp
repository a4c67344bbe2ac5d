// The Qt back ends on the offscreen platform: the painter's ink lands where
// the layout says, MathLabel sizes itself from the box and reads out the
// readable text, the SVG is well formed and draws the same picture.
#include "engine/typeset/readable_text.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/formula_painter.h"
#include "typeset/qt/formula_render.h"
#include "typeset/qt/math_fonts.h"
#include "typeset/qt/math_label.h"
#include "typeset/qt/qt_glyph_outlines.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace typeset {
namespace {

// Creates the one QApplication these tests share and returns early when one already exists,
// because Qt allows a single application object per process. The platform name must be in the
// environment before the constructor runs, since Qt picks its platform plugin there. A
// QT_QPA_PLATFORM that is already set is kept.
void ensureApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes argc by reference and keeps using argv, so both must live as long as it
    // does. As plain locals they would dangle once this function returns.
    static int argc = 1;
    static char name[] = "typeset_qt_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test program
}

class TypesetQt : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the application exists before a test body
    // makes a widget or a font.
    static void SetUpTestSuite() { ensureApplication(); }
};

// Pixels noticeably darker than the white background.
QRect inkOf(const QImage& image) {
    // The bounds start inverted, so the first ink pixel sets all four. If no pixel counts as ink,
    // right stays -1 and the result is a null QRect.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // The row is read as 32-bit QRgb values, so the image must have a 32-bit pixel format.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A black edge pixel with half coverage on white has a gray near 127 and counts as
            // ink; one with quarter coverage, near 191, does not. Pure blue has a gray of 39, so
            // coloured formulas are measured too.
            if (qGray(line[x]) > 160 || qAlpha(line[x]) < 96) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Built from two corner pixels, so right() and bottom() name the last ink pixel itself, not
    // the edge after it.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage whiteImage(int width, int height) {
    // A new QImage holds uninitialised pixels; without the fill, inkOf could report leftovers as
    // ink.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Pixels per em: layout values in ems times 40 give pixels, so a tolerance of 2 pixels is 0.05 em.
constexpr double kPx = 40;
// The left end of the baseline. In a 240-pixel-high image it leaves 2.5 em above and 3.5 em below.
const QPointF kOrigin(20, 100);

TEST_F(TypesetQt, PainterInkMatchesTheLaidOutInk) {
    for (const char* tex : {"\\frac{1}{2}", "x^{2}+1", "\\sqrt{\\frac{a}{b}}", "\\sum_{n=1}^{10}n^{2}",
                            "\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}", "\\left(\\int_{0}^{1}f\\right)"}) {
        SCOPED_TRACE(tex);
        LayoutOptions options;
        options.display = true;
        MathBox box = typesetTex(tex, options);
        QImage image = whiteImage(600, 240);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            FormulaPainter(box, kPx).draw(painter, kOrigin, Qt::black);
        }
        QRect drawn = inkOf(image);
        // A null rectangle has no meaningful edges, so the comparisons below would only add noise.
        ASSERT_FALSE(drawn.isNull());
        InkBounds ink = inkBounds(box);
        // Within two pixels on every side, antialiasing included.
        EXPECT_NEAR(drawn.left(), kOrigin.x() + ink.left * kPx, 2.0);
        // Ink that ends at x = 60 has 59 as its last pixel, hence the + 1 here and for the bottom.
        EXPECT_NEAR(drawn.right() + 1, kOrigin.x() + ink.right * kPx, 2.0);
        EXPECT_NEAR(drawn.top(), kOrigin.y() + ink.top * kPx, 2.0);
        EXPECT_NEAR(drawn.bottom() + 1, kOrigin.y() + ink.bottom * kPx, 2.0);
    }
}

TEST_F(TypesetQt, UnknownCommandsAreDrawnInTheErrorColour) {
    MathBox box = typesetTex("x+\\foo");
    QImage image = whiteImage(400, 120);
    {
        QPainter painter(&image);
        FormulaPainter(box, kPx).draw(painter, QPointF(10, 80), Qt::black, Qt::red);
    }
    int red = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            // An edge pixel of half-covered red is about (255, 127, 127) and of half-covered black
            // (127, 127, 127). Neither passes these limits, so the two counts hold nearly solid
            // pixels and cannot overlap.
            if (c.red() > 200 && c.green() < 60) ++red;
            if (c.red() < 60 && c.green() < 60) ++black;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(black, 50);
}

TEST_F(TypesetQt, MathLabelSizesItselfFromTheFormula) {
    MathLabel label;
    label.setPointSize(20);
    label.setMathText("integrate(x^2, x, 0, 1)", true);
    EXPECT_TRUE(label.tex().startsWith("\\displaystyle"));
    EXPECT_EQ(label.accessibleName(), QString::fromStdString(engine::prettyGuide("integrate(x^2, x, 0, 1)")));
    const MathBox& box = label.box();
    double px = label.pixelsPerEm();
    QSize hint = label.sizeHint();
    // The hint rounds the formula up to whole pixels before adding the padding twice: 61.2 px with
    // a padding of 4 would give 62 + 8 = 70.
    EXPECT_EQ(hint.width(), static_cast<int>(std::ceil(box.width * px)) + 2 * label.padding());
    EXPECT_EQ(hint.height(),
              static_cast<int>(std::ceil((box.height + box.depth) * px)) + 2 * label.padding());
    // Display style: the integral's limits make it taller than the inline form.
    MathLabel inlineLabel;
    inlineLabel.setPointSize(20);
    inlineLabel.setMathText("integrate(x^2, x, 0, 1)");
    EXPECT_GT(hint.height(), inlineLabel.sizeHint().height());

    label.setPointSize(40);
    // Rounding up keeps the width from doubling exactly: 30.2 px becomes 31, but 60.4 px becomes
    // 61, not 62. The tolerance takes this and a difference in padding.
    EXPECT_NEAR(label.sizeHint().width(), 2 * hint.width(), 4);

    label.setTex("\\alpha+\\beta", "alpha plus beta");
    EXPECT_EQ(label.accessibleName(), QString("alpha plus beta"));
}

TEST_F(TypesetQt, MathLabelDrawsInItsColourInsideItsRect) {
    MathLabel label;
    label.setPointSize(24);
    label.setColor(QColor(0, 0, 255));
    label.setMathText("sqrt(x^2 + 1)");
    // The label is never shown, so nothing else gives it a size; the grab below covers exactly the
    // hinted rectangle.
    label.resize(label.sizeHint());
    QImage image = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            // White also has a blue of 255, so the red limit is what tells the ink from a white
            // background.
            if (c.blue() > 200 && c.red() < 60 && c.alpha() > 200) ++blue;
        }
    EXPECT_GT(blue, 100);
    // The padding keeps the ink off the edges.
    QImage white = whiteImage(image.width(), image.height());
    {
        QPainter painter(&white);
        // Drawn over white, whatever the grab left transparent reads as background to inkOf.
        painter.drawImage(0, 0, image);
    }
    QRect ink = inkOf(white);
    EXPECT_GT(ink.left(), 0);
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.right(), image.width() - 1);
    EXPECT_LT(ink.bottom(), image.height() - 1);
}

TEST_F(TypesetQt, SvgIsWellFormedAndDrawsTheSamePicture) {
    LayoutOptions options;
    options.display = true;
    MathBox box = typesetTex("\\frac{\\sqrt{x}}{\\sum_{k=1}^{n}k}+\\text{ok}", options);
    SvgFormulaStyle style;
    style.fontSize = kPx;
    std::string svg = formulaSvg(box, style, 0.5);

    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    int paths = 0, rects = 0;
    // atEnd() also turns true after a parse error, so malformed XML ends the loop and is reported
    // by hasError() below.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("path")) {
            ++paths;
            EXPECT_FALSE(xml.attributes().value("d").isEmpty());
        }
        if (xml.name() == QLatin1String("rect")) ++rects;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // One path for each glyph and one rect for each rule: a dropped glyph or an extra background
    // rect changes a count.
    EXPECT_EQ(paths, static_cast<int>(box.glyphs.size()));
    EXPECT_EQ(rects, static_cast<int>(box.rules.size()));

    // Drawn back by Qt's SVG renderer, the ink lands where the painter puts it.
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    // Both images take the size the SVG declares, so it is rendered at its natural scale and the
    // ink edges compare directly.
    QSize size = renderer.defaultSize();
    QImage fromSvg = whiteImage(size.width(), size.height());
    {
        QPainter painter(&fromSvg);
        renderer.render(&painter);
    }
    QImage painted = whiteImage(size.width(), size.height());
    {
        QPainter painter(&painted);
        // Repeats the SVG's margin by hand: 0.5 em is 20 px on the left, and the baseline lies the
        // margin plus the box height below the top. A box 1.5 em high puts it at 80 px.
        FormulaPainter(box, kPx).draw(painter, QPointF(0.5 * kPx, (0.5 + box.height) * kPx), Qt::black);
    }
    QRect a = inkOf(fromSvg), b = inkOf(painted);
    EXPECT_NEAR(a.left(), b.left(), 1);
    EXPECT_NEAR(a.top(), b.top(), 1);
    EXPECT_NEAR(a.right(), b.right(), 1);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1);
}

TEST_F(TypesetQt, FormulasDrawIntoPdfAsVectorOutlines) {
    // Returns the bytes of a one-page PDF; an empty string leaves the page blank, which gives the
    // size of the document without a formula.
    auto pdfSize = [](const char* tex) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // Declared after the buffer and before the painter, so the painter ends first, then
            // the writer, and the buffer is complete when it is read.
            QPdfWriter pdf(&buffer);
            pdf.setPageSize(QPageSize(QPageSize::A6));
            QPainter painter(&pdf);
            if (*tex) paintFormula(painter, typesetTex(tex), QPointF(200, 400), 200, Qt::black);
        }
        return buffer.data();
    };
    QByteArray empty = pdfSize("");
    QByteArray formula = pdfSize("\\frac{a}{b}+\\sqrt{2}");
    EXPECT_TRUE(formula.startsWith("%PDF"));
    // Outlines are written as path operators: the page grows by their points.
    EXPECT_GT(formula.size(), empty.size() + 300);
}

TEST_F(TypesetQt, FormulaFilesAreWrittenOrRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FormulaFileRequest request;
    request.tex = "\\frac{1}{2}";
    request.path = dir.filePath("half.png").toStdString();
    EXPECT_EQ(writeFormulaFile(request), FormulaFileResult::Written);
    QImage png(QString::fromStdString(request.path));
    EXPECT_FALSE(inkOf(png).isNull());

    // The upper-case suffix checks that the format is chosen without regard to case.
    request.path = dir.filePath("half.SVG").toStdString();
    EXPECT_EQ(writeFormulaFile(request), FormulaFileResult::Written);

    request.path = dir.filePath("half.gif").toStdString();
    EXPECT_EQ(writeFormulaFile(request), FormulaFileResult::UnknownFormat);
    // The format is known here but the folder does not exist: the writer must report that instead
    // of creating it. PNG and SVG are both tried.
    request.path = dir.filePath("missing/folder/half.png").toStdString();
    EXPECT_EQ(writeFormulaFile(request), FormulaFileResult::CannotWrite);
    request.path = dir.filePath("missing/folder/half.svg").toStdString();
    EXPECT_EQ(writeFormulaFile(request), FormulaFileResult::CannotWrite);
}

TEST_F(TypesetQt, FacesLoadFromResourcesAndOtherScriptsAreMeasured) {
    // The cast needs the TexFont values of the bundled faces to run from 0 to kTexFontCount - 1
    // without gaps.
    for (int f = 0; f < kTexFontCount; ++f) {
        SCOPED_TRACE(f);
        QRawFont raw = mathRawFont(static_cast<TexFont>(f), 20);
        EXPECT_TRUE(raw.isValid());
    }
    // Index 0 is the missing-glyph entry of a font, so a non-zero index proves the face really has
    // the letter.
    EXPECT_NE(glyphIndex(mathRawFont(TexFont::MathItalic, 20), 'x'), 0u);
    // A Hangul syllable, to be measured from a font at run time. The bounds are loose, in ems, and
    // mainly rule out empty metrics.
    GlyphMetrics hangul = QtGlyphMeasurer().measure(U'\uD55C');
    EXPECT_GT(hangul.advance, 0.2);
    EXPECT_GT(hangul.height, 0.2);
}

} // namespace
} // namespace typeset
