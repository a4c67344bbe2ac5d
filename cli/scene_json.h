// The scene record as JSON, coordinates rounded to 2 decimals like the
// SVG writer, so outputs compare byte for byte.
#pragma once

#include "engine/program/line_program.h"
#include "graph/scene/scene.h"

#include <nlohmann/json.hpp>

namespace cli {

nlohmann::ordered_json sceneToJson(const graph::Scene& scene);
// What each line draws as ({id, kind, label}) and why others are left out.
nlohmann::ordered_json graphablesToJson(const engine::LineProgram& program);

} // namespace cli
