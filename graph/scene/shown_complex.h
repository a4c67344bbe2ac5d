// A complex function colours the whole plane, so one at most is drawn on a
// screen figure: the selected one, or the first when nothing but complex
// functions and surfaces is graphed. The plane and its legend both ask here.
#pragma once

#include "engine/program/graphable.h"

#include <optional>
#include <string>

namespace graph {

// The id of the complex function to colour the plane with, or nothing.
std::optional<std::string> shownComplex(const engine::Graphables& graphables,
                                        const std::optional<std::string>& selected);

// The graphables with every complex function but the shown one left out.
engine::Graphables withShownComplex(const engine::Graphables& graphables,
                                    const std::optional<std::string>& selected);

} // namespace graph
