/*
 * Maps line ids to palette slots, with a set of the slots in use so the lowest free one can be
 * found. The map and the set change together: both gain an entry in seriesOf and both lose it in
 * releaseAllBut.
 */
#include "graph/style/series_slots.h"

#include "graph/style/line_style.h"

#include "engine/support/visit.h"

namespace graph {

int SeriesSlots::seriesOf(const std::string& id, std::optional<std::string_view> styleColour) {
    // A palette reference is answered without being recorded, so it may share a slot with another
    // line, and any slot this id already holds stays reserved.
    if (styleColour)
        if (auto slot = paletteReference(*styleColour)) return *slot;
    if (auto it = m_slots.find(id); it != m_slots.end()) return it->second;
    // With 0 and 2 taken, a new line gets 1.
    int slot = 0;
    while (m_taken.count(slot)) ++slot;
    m_slots.emplace(id, slot);
    m_taken.insert(slot);
    return slot;
}

void SeriesSlots::release(const engine::Graphables& graphables) {
    std::set<std::string> ids;
    for (const auto& g : graphables) {
        // Points hold no slot; every other kind keeps the one it has.
        bool coloured = engine::visitKinds(
            g.data, [](const engine::PointGraph&) { return false; },
            engine::onKinds<engine::CurveGraph, engine::ImplicitGraph, engine::ParametricGraph,
                            engine::PolarGraph, engine::ShapeGraph, engine::ScatterGraph, engine::CobwebGraph,
                            engine::FieldGraph, engine::ComplexGraph, engine::SurfaceGraph,
                            engine::AngleGraph>([](const auto&) { return true; }));
        if (coloured) ids.insert(g.id);
    }
    releaseAllBut(ids);
}

void SeriesSlots::releaseAllBut(const std::set<std::string>& ids) {
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (ids.count(it->first)) {
            ++it;
            continue;
        }
        // Must come before the map erase, which invalidates the iterator.
        m_taken.erase(it->second);
        it = m_slots.erase(it);
    }
}

} // namespace graph
