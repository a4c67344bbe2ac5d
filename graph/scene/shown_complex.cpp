/*
 * Decides which single complex graph, if any, is shown, and filters the others out of the list. A
 * selected complex graph wins at once; otherwise the first one is shown only when nothing but
 * complex graphs and surfaces is present.
 */
#include "graph/scene/shown_complex.h"

#include "engine/support/visit.h"

namespace graph {

std::optional<std::string> shownComplex(const engine::Graphables& graphables,
                                        const std::optional<std::string>& selected) {
    const engine::Graphable* first = nullptr;
    // A plain curve clears this but does not end the scan, since a later complex graph may be the
    // selected one: with curve a and complex b, b shows only when selected.
    bool onlyComplex = true;
    for (const engine::Graphable& g : graphables) {
        bool chosen = engine::visitKinds(
            g.data,
            [&](const engine::ComplexGraph&) {
                if (!first) first = &g;
                return selected && g.id == *selected;
            },
            // Surfaces are drawn in 3D, off the plane the image would fill.
            [](const engine::SurfaceGraph&) { return false; },
            engine::onKinds<engine::CurveGraph, engine::ImplicitGraph, engine::ParametricGraph,
                            engine::PolarGraph, engine::PointGraph, engine::ShapeGraph, engine::ScatterGraph,
                            engine::CobwebGraph, engine::FieldGraph, engine::AngleGraph>([&](const auto&) {
                onlyComplex = false;
                return false;
            }));
        if (chosen) return g.id;
    }
    if (first && onlyComplex) return first->id;
    return std::nullopt;
}

engine::Graphables withShownComplex(const engine::Graphables& graphables,
                                    const std::optional<std::string>& selected) {
    const std::optional<std::string> shown = shownComplex(graphables, selected);
    engine::Graphables out;
    out.reserve(graphables.size());
    // An empty shown equals no id, so every complex graph is then dropped; other kinds keep their
    // order.
    for (const engine::Graphable& g : graphables)
        if (g.kind() != engine::GraphableKind::Complex || g.id == shown) out.push_back(g);
    return out;
}

} // namespace graph
