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
class WorkPool;

// What a painter may reuse and share when given: labels drawn before, and a
// pool a large raster frame's rows are shared with.
struct PaintHelpers {
    LabelCaches* labels = nullptr;
    WorkPool* bands = nullptr;
};

// Draws in device-independent pixels (the caller scales for the device pixel
// ratio). The underlay runs after the background and before everything else.
void drawScene(QPainter& painter, const Scene& scene, const Theme& theme,
               const std::function<void(QPainter&)>& underlay = {}, PaintHelpers helpers = {});

// The two halves of drawScene, for a view that keeps the base (background,
// underlay, complex image, grid) while only the lines change.
void drawSceneBase(QPainter& painter, const Scene& scene, const Theme& theme,
                   const std::function<void(QPainter&)>& underlay = {}, PaintHelpers helpers = {});
void drawSceneContent(QPainter& painter, const Scene& scene, const Theme& theme, PaintHelpers helpers = {});

} // namespace graph
