// PNG through QImage and QPainter, SVG through the outline writer.
#include "typeset/qt/formula_render.h"

#include "engine/support/raster_limit.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/formula_painter.h"
#include "typeset/qt/math_fonts.h"
#include "typeset/qt/qt_glyph_outlines.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace typeset {

namespace {

// Typesets one TeX formula and writes it as PNG or SVG, chosen by the path's suffix.
// writeFormulaFile() rejects other suffixes before doing any work, makes sure a Qt application
// exists, lays the formula out with the Qt measurer and passes the box to writePng() or
// writeSvg(). Both use the same margin, given in ems so that it grows with the formula.
constexpr double kMarginEm = 0.25;

// Only `text` is lowercased, so `suffix` must be given in lower case: "A.PNG" matches ".png".
bool endsWith(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

FormulaFileResult writePng(const MathBox& box, const FormulaFileRequest& request) {
    const double px = request.pixelsPerEm;
    const double margin = kMarginEm * px;
    // Rounded up so that no partial pixel is cut off: 2.3 em at 32 px is 73.6 + 16 = 89.6, so 90
    // pixels. An empty box still gets at least one.
    double w = std::max(1.0, std::ceil(box.width * px + 2 * margin));
    double h = std::max(1.0, std::ceil((box.height + box.depth) * px + 2 * margin));
    // Tested while the sizes are still doubles, because casting one too large for int is
    // undefined.
    if (!engine::rasterSizeFits(w, h)) return FormulaFileResult::TooLarge;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return FormulaFileResult::TooLarge;
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        FormulaPainter(box, px).draw(painter, QPointF(margin, margin + box.height * px), Qt::black);
    }
    return image.save(QString::fromStdString(request.path), "PNG") ? FormulaFileResult::Written
                                                                   : FormulaFileResult::CannotWrite;
}

FormulaFileResult writeSvg(const MathBox& box, const FormulaFileRequest& request) {
    SvgFormulaStyle style;
    style.fontSize = request.pixelsPerEm;
    std::string svg = formulaSvg(box, style, kMarginEm);
    QFile file(QString::fromStdString(request.path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return FormulaFileResult::CannotWrite;
    auto size = static_cast<qint64>(svg.size());
    // A short write counts as failure. QFile buffers, so some errors only show once close() has
    // flushed; hence error() is read after it.
    bool ok = file.write(svg.data(), size) == size;
    file.close();
    return ok && file.error() == QFileDevice::NoError ? FormulaFileResult::Written
                                                      : FormulaFileResult::CannotWrite;
}

} // namespace

FormulaFileResult writeFormulaFile(const FormulaFileRequest& request) {
    bool png = endsWith(request.path, ".png");
    bool svg = endsWith(request.path, ".svg");
    if (!png && !svg) return FormulaFileResult::UnknownFormat;

    // Declared before the measurer and the layout so that it outlives them; font lookups need a
    // living application.
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv, so they must last as long as it does.
        static int argc = 1;
        static char name[] = "mathloom";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QtGlyphMeasurer measurer;
    LayoutOptions options;
    options.display = request.display;
    options.fallback = &measurer;
    MathBox box = typesetTex(request.tex, options);
    return png ? writePng(box, request) : writeSvg(box, request);
}

} // namespace typeset
