/*
 * Decides whether drawing can bypass Qt and go straight into an image's pixels. rasterScale
 * accepts a raster engine with a uniform positive scale; directPixels builds on it and adds
 * conditions on the image format and painter state. Both return nullopt when a condition fails.
 */
#include "graph/qt/direct_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace graph {

std::optional<double> rasterScale(QPainter& painter) {
    if (!painter.isActive() || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    // Translation is allowed, as it ranks below TxScale; mirrored or unevenly scaled painters are
    // refused.
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || t.m11() != t.m22()) return std::nullopt;
    return t.m11();
}

std::optional<DirectPixels> directPixels(QPainter& painter) {
    QPaintDevice* device = painter.device();
    auto scale = rasterScale(painter);
    if (!scale || !device || device->devType() != QInternal::Image) return std::nullopt;
    // The devType check above is what makes this cast valid.
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    DirectPixels direct;
    // The painter made the image its own when it began, so this memory is
    // the memory it draws in; bits() could detach the image from it.
    direct.target.bits = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
    direct.target.width = image->width();
    direct.target.height = image->height();
    // bytesPerLine counts bytes, while the stride counts 32-bit pixels.
    direct.target.stride = image->bytesPerLine() / 4;
    direct.map = {t.m11(), t.m22(), t.dx(), t.dy()};
    direct.scale = *scale;
    return direct;
}

} // namespace graph
