// What the live plane's frames are drawn with, made once by whoever makes
// the window's graph and handed to its view, never looked up globally: the
// threads and the label caches.
#pragma once

#include "graph/parallel/work_pool.h"
#include "graph/qt/label_caches.h"

#include <memory>

class QThreadPool;

namespace graph {

struct FrameResources {
    // Whole frames are drawn here, off the interface thread. Qt's raster
    // engine shares a fill's spans out to its global pool unless it already
    // runs on one of that pool's threads; a graph is many thin strokes and
    // those hand-offs cost more than the drawing, so this is that pool.
    QThreadPool* frames = nullptr;
    // Large grids of a scene (implicit plots, regions, the complex
    // colouring) and a frame's copies are shared out here; none: the
    // drawing thread does all of it.
    std::shared_ptr<WorkPool> bands;
    // Labels drawn before, as outlines and as bitmaps; none: each label is
    // worked out afresh.
    std::shared_ptr<LabelCaches> labels;
    // Frames in flight hold the pool and the caches too, so both outlive
    // the view that made them.

    // Qt's pool for the frames, a work pool as wide as the cores this
    // process may use and empty caches: made once per window.
    static FrameResources forWindow();
};

} // namespace graph
