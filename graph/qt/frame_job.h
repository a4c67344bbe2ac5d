// One frame of the live plane, drawn off the interface thread from copies
// of everything it needs: paper and grid (or a kept base), the scene, the
// selected curve's emphasis and rings. During a pan it may instead be the
// last frame moved by whole pixels with only what the pan changed drawn
// again.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

class QPainter;

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace graph {

// Frames of at least this many pixels are drawn in two halves at once when
// `split` allows it.
inline constexpr qint64 kSplitPixels = 600'000;

// A frame at most this much of which must be drawn again is made from the
// last one moved; beyond it the whole frame is drawn.
inline constexpr double kMostPatched = 0.5;

struct FrameJob {
    std::shared_ptr<const Scene> scene;
    Theme theme;
    Viewport view;
    QSize pixels;
    double ratio = 1;
    bool dark = false;
    QColor paper;
    QImage base;           // paper and grid to reuse; drawn when null
    bool keepBase = false; // draw paper and grid apart, to reuse for the next content
    bool baseDrawn = false;
    Scene emphasis; // the selected curve again, 2 px wider
    std::optional<QColor> ringColour;
    std::vector<QPointF> rings; // its points of interest
    std::uint64_t generation = 0, sequence = 0;
    std::uint64_t content = 0; // which state of the lines it shows
    bool split = false;        // may take a second pool thread (the interface thread waits)
    QImage image;              // the result; a retired frame's memory when one was free

    // The frame on screen, its scene, rings and state of the lines, and how
    // far (device pixels) the pan moved its content, when this one may be
    // made from it.
    QImage previous;
    std::shared_ptr<const Scene> previousScene;
    std::vector<QPointF> previousRings;
    std::uint64_t previousContent = 0;
    QPoint shift;
    bool patched = false; // the result was made from `previous`

    void draw();

private:
    void drawLayers(QPainter& painter, const Scene& drawn, const Scene& wider, const Theme& ground) const;
    bool patch(const Theme& ground);
};

} // namespace graph
