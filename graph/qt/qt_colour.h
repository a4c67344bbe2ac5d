// Colours of the core (parsed CSS texts, palette tokens, the screen theme)
// as Qt colours.
#pragma once

#include "graph/style/colour.h"

#include <QColor>

#include <optional>
#include <string>

namespace graph {

// Alpha clamped to [0, 1].
QColor qColour(const Colour& colour);
// Nothing for an unreadable text or an invisible colour ("none").
std::optional<QColor> qColour(const std::string& css);

// The screen's paper and accent in light or dark mode.
QColor paperColour(bool dark);
QColor accentColour(bool dark);

} // namespace graph
