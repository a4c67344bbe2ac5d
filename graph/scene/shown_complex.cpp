/*
 * Picks the one complex function that may colour the plane and filters the others out. The filter
 * asks the picker first, so both follow the same rule, and it keeps the remaining lines in their
 * order.
 */
#include "graph/scene/shown_complex.h"

namespace graph {

std::optional<std::string> shownComplex(const engine::Graphables& graphables,
                                        const std::optional<std::string>& selected) {
    const engine::Graphable* first = nullptr;
    bool onlyComplex = true;
    for (const engine::Graphable& g : graphables) {
        if (g.kind() == engine::GraphableKind::Complex) {
            // A selected complex function wins at once, whatever else is graphed.
            if (selected && g.id == *selected) return g.id;
            if (!first) first = &g;
        } else if (g.kind() != engine::GraphableKind::Surface) {
            onlyComplex = false;
        }
    }
    if (first && onlyComplex) return first->id;
    return std::nullopt;
}

engine::Graphables withShownComplex(const engine::Graphables& graphables,
                                    const std::optional<std::string>& selected) {
    // With nothing shown, no id equals the empty optional and every complex function is dropped.
    const std::optional<std::string> shown = shownComplex(graphables, selected);
    engine::Graphables out;
    out.reserve(graphables.size());
    for (const engine::Graphable& g : graphables)
        if (g.kind() != engine::GraphableKind::Complex || g.id == shown) out.push_back(g);
    return out;
}

} // namespace graph
