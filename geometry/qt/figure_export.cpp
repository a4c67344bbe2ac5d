/*
 * Renders a display list to PNG or PDF bytes and puts a finished figure on the clipboard. Drawing
 * and clipboard access need a running Qt GUI application, so the functions that use them check
 * canDraw first and report failure through their result.
 */
#include "geometry/qt/figure_export.h"

#include "geometry/qt/figure_painter.h"
#include "graph/export/pdf_writer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <vector>

namespace geometry {

namespace {

// The cast fails both when no application exists and when it is a plain QCoreApplication, as in a
// console program.
bool canDraw() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::optional<QByteArray> pngOf(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> figurePng(const DisplayList& list, double factor) {
    if (!canDraw()) return std::nullopt;
    auto png = pngOf(displayListImage(list, factor));
    if (!png) return std::nullopt;
    return png->toStdString();
}

std::optional<std::string> figurePdf(const DisplayList& list) {
    if (!canDraw()) return std::nullopt;
    QImage image = displayListImage(list, kPdfFactor);
    if (image.isNull()) return std::nullopt;
    // Three bytes per pixel without alpha is the layout that the copy loop below assumes.
    image = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        // Qt pads scan lines to a multiple of four bytes, so only width * 3 are taken: a row 5
        // pixels wide uses 15 of its 16 bytes.
        rgb.insert(rgb.end(), row, row + image.width() * 3);
    }
    // The pixel size comes from the enlarged image, but the last two arguments come from the list,
    // so the factor adds detail without changing them.
    return graph::rasterPdf(rgb, image.width(), image.height(), list.width, list.height);
}

const char* exportFailureText(ExportFailure failure) {
    switch (failure) {
    case ExportFailure::NothingToExport: return "Nothing to export yet.";
    case ExportFailure::Image: return "The figure could not be drawn as an image.";
    case ExportFailure::File: return "The figure could not be saved as a file.";
    case ExportFailure::Clipboard: return "The figure could not be copied to the clipboard.";
    }
    return "";
}

CopyResult copyFigure(const std::string& png, const std::string& svg) {
    if (!canDraw()) return CopyResult::Failed;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return CopyResult::Failed;
    QByteArray pngBytes = QByteArray::fromStdString(png);
    auto* both = new QMimeData;
    both->setData(QStringLiteral("image/png"), pngBytes);
    both->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(svg));
    // The clipboard takes ownership of the data object, so it is not deleted here and the second
    // attempt needs a new one.
    clipboard->setMimeData(both);
    const QMimeData* now = clipboard->mimeData();
    // The clipboard is read back to see whether the SVG format is really offered. If not, the PNG
    // is set again by itself and checked the same way.
    if (now && now->hasFormat(QStringLiteral("image/svg+xml"))) return CopyResult::Vector;
    auto* alone = new QMimeData;
    alone->setData(QStringLiteral("image/png"), pngBytes);
    clipboard->setMimeData(alone);
    now = clipboard->mimeData();
    return now && now->hasFormat(QStringLiteral("image/png")) ? CopyResult::Image : CopyResult::Failed;
}

} // namespace geometry
