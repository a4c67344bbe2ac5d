#include "graph/scene/scene.h"

#include "graph/scene/scene_options.h"

namespace graph {

std::string ownerId(const std::string& recordId) { return recordId.substr(0, recordId.find(':')); }

std::string SceneOptions::coordText(double v) const { return coord ? coord(v) : formatCoord(v); }

} // namespace graph
