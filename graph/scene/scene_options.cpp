/*
 * Supplies coordinate text, falling back to formatCoord where no better text exists, and freezes
 * the per-line lookups of a set of options into maps that the new callbacks own.
 */
#include "graph/scene/scene_options.h"

#include "engine/display/exact_form.h"

#include <set>
#include <utility>

namespace graph {

std::string SceneOptions::coordText(double v, double scale) const {
    return coord ? coord(v, scale) : formatCoord(v, scale);
}

SceneOptions withLookupsAnswered(const SceneOptions& options, const engine::Graphables& lines) {
    // Only the three per-line lookups are replaced below; coord and pool are carried over as they
    // are, so whatever coord refers to is still read live.
    SceneOptions answered = options;
    std::map<std::string, int> slotOf;
    std::map<std::string, std::optional<Look>> looks;
    std::set<std::string> hidden;
    for (const auto& g : lines) {
        // When an id repeats, emplace keeps the first answer.
        slotOf.emplace(g.id, options.seriesOf(g.id));
        if (options.look) looks.emplace(g.id, options.look(g.id));
        if (options.isHidden(g.id)) hidden.insert(g.id);
    }
    answered.series = [slotOf = std::move(slotOf)](const std::string& id) {
        auto it = slotOf.find(id);
        return it == slotOf.end() ? 0 : it->second;
    };
    // An unset look or hidden stays unset, so its default still holds.
    if (options.look)
        answered.look = [looks = std::move(looks)](const std::string& id) -> std::optional<Look> {
            auto it = looks.find(id);
            return it == looks.end() ? std::nullopt : it->second;
        };
    if (options.hidden)
        answered.hidden = [hidden = std::move(hidden)](const std::string& id) {
            return hidden.count(id) > 0;
        };
    return answered;
}

std::function<std::string(double, double)> coordinateFormatter(engine::NumberForm form) {
    if (form == engine::NumberForm::Decimal)
        return [](double v, double scale) { return formatCoord(v, scale); };
    return [](double v, double scale) {
        if (auto exact = engine::coordinateText(v)) return *exact;
        return formatCoord(v, scale);
    };
}

} // namespace graph
