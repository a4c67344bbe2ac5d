// Painting over white first keeps transparent themes readable in viewers
// that show PNG transparency as a checkerboard.
#include "graph/qt/scene_image.h"

#include "graph/qt/label_caches.h"
#include "graph/qt/scene_painter.h"

#include "engine/support/raster_limit.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace graph {

QImage sceneImage(const Scene& scene, const Theme& theme, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return {};
    double w = std::round(scene.width * factor), h = std::round(scene.height * factor);
    // Keep absurd sizes from asking for gigabytes.
    if (!engine::rasterSizeFits(w, h)) return {};
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(factor, factor);
    // Kept for this image only: a label repeated in it is drawn once.
    LabelCaches labels;
    drawScene(painter, scene, theme, {}, PaintHelpers{&labels, nullptr});
    painter.end();
    return image;
}

std::optional<QByteArray> scenePng(const Scene& scene, const Theme& theme, double factor) {
    QImage image = sceneImage(scene, theme, factor);
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace graph
