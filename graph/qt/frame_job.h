// One frame of the live plane, made off the interface thread from copies
// of everything it needs: the scene (or the lines and options to build it
// from), paper and grid (or a kept base), the selected curve's emphasis and
// rings. During a pan it may instead be the last frame moved by whole
// pixels with only what the pan changed drawn again.
#pragma once

#include "engine/program/graphable.h"
#include "graph/parallel/work_pool.h"
#include "graph/qt/scene_painter.h"
#include "graph/scene/scene.h"
#include "graph/scene/scene_options.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

class QPainter;
class QThreadPool;

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace graph {

struct LabelCaches;

// Frames of at least this many pixels are drawn in two halves at once when
// `split` allows it.
inline constexpr qint64 kSplitPixels = 600'000;

// A frame at most this much of which must be drawn again is made from the
// last one moved; beyond it the whole frame is drawn.
inline constexpr double kMostPatched = 0.5;

// The colour of the selected line's curve in the scene, or its palette
// slot's when it draws no curve.
std::optional<QColor> selectedCurveColour(const Scene& scene, const std::string& selected, int slot,
                                          const Theme& theme);

struct FrameJob {
    // The lines as shown and the options to build the scene from, with the
    // lookups the options make answered beforehand: the palette and the
    // looks belong to the interface thread.
    struct SceneRequest {
        engine::Graphables shown;
        SceneOptions options;
    };

    std::shared_ptr<const Scene> scene; // built here from `request` when not given
    std::optional<SceneRequest> request;
    Theme theme;
    Viewport view;
    QSize pixels;
    double ratio = 1;
    bool dark = false;
    QColor paper;
    QImage base;                   // paper and grid to reuse, when the scene's grid is this one
    Segments baseMinor, baseMajor; // and the grid it shows; drawn again when null or another
    bool keepBase = false;         // draw paper and grid apart, to reuse for the next content
    bool baseDrawn = false;
    std::optional<std::string> selected; // its curve is drawn again 2 px wider, with rings
    int selectedSlot = 0;                // its palette slot, for rings when it draws no curve
    Scene emphasis;                      // the selected curve again, 2 px wider
    std::optional<QColor> ringColour;
    std::vector<QPointF> rings; // its points of interest
    std::uint64_t generation = 0, sequence = 0;
    std::uint64_t content = 0;           // which state of the lines it shows
    bool split = false;                  // may take a second thread of `frames` (the interface thread waits)
    QThreadPool* frames = nullptr;       // where the lower half goes when split; none: drawn here whole
    std::shared_ptr<WorkPool> bands;     // shares copies and simplification; none: all done here
    std::shared_ptr<LabelCaches> labels; // labels drawn before; none: each worked out afresh
    QImage image;                        // the result; a retired frame's memory when one was free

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
    void prepare(); // the scene built, and what depends on it decided
    PaintHelpers helpers() const { return {labels.get(), bands.get()}; }
    // From the paper up; the paper and grid are left as they are when
    // `baseLaid` (copied in from `base` beforehand).
    void drawLayers(QPainter& painter, const Scene& drawn, const Scene& wider, const Theme& ground,
                    bool baseLaid) const;
    bool patch(const Theme& ground);
};

} // namespace graph
