#include "graph/scene/scene.h"

#include "graph/scene/scene_options.h"

#include "engine/display/exact_form.h"

namespace graph {

std::string ownerId(const std::string& recordId) { return recordId.substr(0, recordId.find(':')); }

std::string SceneOptions::coordText(double v) const { return coord ? coord(v) : formatCoord(v); }

std::function<std::string(double)> coordinateFormatter(engine::NumberForm form) {
    if (form == engine::NumberForm::Decimal) return formatCoord;
    return [](double v) {
        if (auto exact = engine::coordinateText(v)) return *exact;
        return formatCoord(v);
    };
}

} // namespace graph
