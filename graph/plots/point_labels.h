// Points of kind `point` with their labels placed to avoid each other, the
// guides of exam figures, curve names on exam figures, the exam text
// clean-up and the person's line styles applied to the finished records.
#pragma once

#include "engine/program/graphable.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/viewport/viewport.h"

#include <optional>
#include <string>

namespace graph {

struct LabelPlace {
    double x = 0, y = 0;
    Anchor anchor = Anchor::Start;
    Baseline baseline = Baseline::Top;
};

// Beside the point (px, py) at `radius`, away from `centroid` when given,
// in the first direction whose box collides with nothing already in the
// scene; `fontSize` measures the text.
LabelPlace placeLabel(double px, double py, double radius, const std::string& text, const Scene& scene,
                      std::optional<ScreenPoint> centroid, double fontSize);

void addPoints(Scene& scene, const engine::Graphables& graphables, const Viewport& vp,
               const SceneOptions& options);
void addCurveNames(Scene& scene, const engine::Graphables& graphables, const SceneOptions& options);
void cleanExamText(Scene& scene);
void applyLooks(Scene& scene, const SceneOptions& options);

} // namespace graph
