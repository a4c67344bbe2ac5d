#include "graph/qt/frame_threads.h"

#include <QThreadPool>

namespace graph {

FrameThreads FrameThreads::forWindow() {
    return {QThreadPool::globalInstance(), std::make_shared<WorkPool>(WorkPool::helpersForThisProcess())};
}

} // namespace graph
