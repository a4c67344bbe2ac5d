// How a frame drawn on a pool thread reaches its view: the view clears
// `view` under the lock when it is destroyed, and Qt drops calls already
// posted to it.
#pragma once

#include "graph/qt/graph_view.h"

#include <mutex>

namespace graph {

struct GraphView::HandOff {
    std::mutex mutex;
    GraphView* view = nullptr;
};

} // namespace graph
