// The threads the live plane's frames are drawn with, made once by whoever
// makes the window's graph and handed to its view, never looked up globally.
#pragma once

#include "graph/parallel/work_pool.h"

#include <memory>

class QThreadPool;

namespace graph {

struct FrameThreads {
    // Whole frames are drawn here, off the interface thread. Qt's raster
    // engine shares a fill's spans out to its global pool unless it already
    // runs on one of that pool's threads; a graph is many thin strokes and
    // those hand-offs cost more than the drawing, so this is that pool.
    QThreadPool* frames = nullptr;
    // Large grids of a scene (implicit plots, regions, the complex
    // colouring) and a frame's copies are shared out here; none: the
    // drawing thread does all of it. Frames in flight hold it too, so it
    // outlives the view that made them.
    std::shared_ptr<WorkPool> bands;

    // Qt's pool for the frames and a work pool as wide as the cores this
    // process may use: made once per window.
    static FrameThreads forWindow();
};

} // namespace graph
