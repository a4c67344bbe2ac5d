// A line's stored look as the graph's line style, so the graph's own rules
// (palette references, dark-mode lightening unless exact, swatch colour)
// decide how it is drawn and shown.
#pragma once

#include "app/state/state_record.h"
#include "graph/style/line_style.h"

namespace app {

graph::LineStyle lineStyleOf(const Look& look);

} // namespace app
