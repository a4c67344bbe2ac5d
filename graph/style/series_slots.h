// Palette slots of graph lines, kept across redraws so a line keeps its
// colour while others are added or deleted, and a deleted line's slot goes
// to the next new line.
#pragma once

#include "engine/program/graphable.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace graph {

class SeriesSlots {
public:
    // The slot of a line: N − 1 when its style colour is "cN"; otherwise the
    // slot it was first given, or the smallest one no other line holds.
    int seriesOf(const std::string& id, std::optional<std::string_view> styleColour = std::nullopt);

    // Frees the slots of lines that are no longer graphed (points do not
    // hold slots).
    void release(const engine::Graphables& graphables);
    void releaseAllBut(const std::set<std::string>& ids);

    bool holds(const std::string& id) const { return m_slots.count(id) > 0; }

private:
    std::map<std::string, int> m_slots;
    std::set<int> m_taken;
};

} // namespace graph
