// The raster renderer of scenes: the live graph, animation frames and PNG
// exports draw through here, in the same order and by the same rules as the
// SVG writer.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <functional>

class QPainter;

namespace graph {

struct LabelCaches;

// Draws in device-independent pixels (the caller scales for the device pixel
// ratio). The underlay runs after the background and before everything else.
// Labels come from and go into `labels` when given.
void drawScene(QPainter& painter, const Scene& scene, const Theme& theme,
               const std::function<void(QPainter&)>& underlay = {}, LabelCaches* labels = nullptr);

// The two halves of drawScene, for a view that keeps the base (background,
// underlay, complex image, grid) while only the lines change.
void drawSceneBase(QPainter& painter, const Scene& scene, const Theme& theme,
                   const std::function<void(QPainter&)>& underlay = {});
void drawSceneContent(QPainter& painter, const Scene& scene, const Theme& theme,
                      LabelCaches* labels = nullptr);

} // namespace graph
