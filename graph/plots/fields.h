// Slope and vector fields: a lattice of direction marks and the solution
// curves through the person's seed points.
#pragma once

#include "engine/program/graphable.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/viewport/viewport.h"

#include <vector>

namespace graph {

void addField(Scene& scene, const std::string& id, const engine::FieldGraph& field, const Viewport& vp,
              const SceneOptions& options);

// The solution through `seed` in world coordinates (RK4, 1.5 px steps),
// backward part first; a closed orbit stops after one turn.
std::vector<engine::Point2> solutionCurve(const engine::FieldGraph& field, engine::Point2 seed,
                                          const Viewport& vp);

} // namespace graph
