/*
 * Each call makes its own work pool and caches; the process-wide thread pool is borrowed.
 */
#include "graph/qt/frame_resources.h"

#include <QThreadPool>

namespace graph {

FrameResources FrameResources::forWindow() {
    return {QThreadPool::globalInstance(), std::make_shared<WorkPool>(WorkPool::helpersForThisProcess()),
            std::make_shared<LabelCaches>()};
}

} // namespace graph
