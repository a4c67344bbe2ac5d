// One scene builder for the live graph, exports, worksheet figures and
// thumbnails: only the viewport and the options differ. No side effects.
#pragma once

#include "engine/program/graphable.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/viewport/viewport.h"

namespace graph {

Scene buildScene(const engine::Graphables& graphables, const Viewport& vp, const SceneOptions& options);

} // namespace graph
