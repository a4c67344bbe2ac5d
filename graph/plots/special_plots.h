// Scene records for the kinds drawn from values rather than sampled
// formulas: point lists, shapes, angle marks, slope and vector fields with
// their solution curves, and cobweb diagrams.
#pragma once

#include "engine/program/graphable.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/viewport/viewport.h"

namespace graph {

// Adds the records of a scatter, shape, angle, field or cobweb graphable;
// other kinds add nothing.
void addSpecialPlot(Scene& scene, const engine::Graphable& g, const Viewport& vp,
                    const SceneOptions& options);

} // namespace graph
