// How a person styled one line, resolved for drawing: a custom colour (for
// the current light or dark mode), a palette slot, dash, width and fill.
#pragma once

#include <optional>
#include <string>

namespace graph {

enum class Dash { Solid, Dashed, Dotted };

const char* dashText(Dash dash); // "solid", "dashed", "dotted"

struct Look {
    std::optional<std::string> color; // "#rrggbb"
    std::optional<int> slot;          // 0 … 8 for "c1" … "c9"
    std::optional<Dash> dash;
    std::optional<double> width; // pixels
    std::optional<double> fill;  // opacity 0 … 1
};

} // namespace graph
