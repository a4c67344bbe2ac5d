// A scene rasterised over white at a zoom factor, and its PNG bytes: the
// PNG export and anything else that needs the figure as a picture.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace graph {

// round(width·factor) × round(height·factor) pixels, premultiplied ARGB.
QImage sceneImage(const Scene& scene, const Theme& theme, double factor);

// Nothing when the image is empty or the encoder fails.
std::optional<QByteArray> scenePng(const Scene& scene, const Theme& theme, double factor);

} // namespace graph
