// How a scene is to be built: figure style, frame options, palette slots,
// line styles, guide texts, coordinate text and sampling density.
#pragma once

#include "engine/display/number_form.h"
#include "engine/program/graphable.h"
#include "graph/parallel/work_pool.h"
#include "graph/style/look.h"
#include "graph/viewport/frame.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace graph {

// How far (screen pixels) curves are sampled past the plane's edges where
// their strokes are clipped to it: the widest curve's reach (a selected one
// is 2 px wider than the rest).
inline constexpr double kSampleBeyond = 4;

struct SceneOptions {
    FigureStyle style = FigureStyle::Screen;
    // Graphable id → palette slot. Unset means slot 0 for everything.
    std::function<int(const std::string&)> series;
    // Graphable id → its look, or nothing. Unset means no styles.
    std::function<std::optional<Look>(const std::string&)> look;
    // Graphable id → true when its line is hidden from the graph (its look
    // or its folder says so). Unset means everything is drawn.
    std::function<bool(const std::string&)> hidden;
    bool axes = true;
    GridKind grid = GridKind::Cartesian;
    bool piTicks = false;
    ExamTicks examTicks = ExamTicks::None;
    bool pointLabels = true; // coordinates beside points on screen figures
    bool curveLabels = true; // curve names on exam figures
    // Guide key ("<id>:x", "<id>:y") → replacement text, or nullopt when the
    // person deleted that guide.
    std::map<std::string, std::optional<std::string>> guideText;
    // The text of a coordinate at a view's scale (pixels per unit); unset
    // means formatCoord.
    std::function<std::string(double value, double scale)> coord;
    double sampleStep = 1; // screen pixels between samples; exports use 0.5
    // Screen pixels sampled past each edge for curves y = f(x) and x = f(y),
    // so that steep strokes leave the plane whole; the live plane and the
    // exported figures (each clipped to the plane: an image, an SVG viewport,
    // a PDF page, a TikZ clip) take kSampleBeyond.
    double sampleBeyond = 0;
    // Where large grids (implicit plots, regions, the complex colouring)
    // share out their rows; null works them out on the building thread.
    // Owned by whoever made the options' owner.
    WorkPool* pool = nullptr;

    FrameOptions frameOptions() const { return {style, axes, grid, piTicks, examTicks}; }
    int seriesOf(const std::string& id) const { return series ? series(id) : 0; }
    bool isHidden(const std::string& id) const { return hidden && hidden(id); }
    std::string coordText(double v, double scale) const;
};

// The same options with the lookups that read the lines' owner (palette
// slot, look, hidden) answered now for `lines` and kept as plain data, so
// that a scene can be built from them on another thread while that owner
// changes on this one. Lines not among `lines` get slot 0, no look and are
// shown.
SceneOptions withLookupsAnswered(const SceneOptions& options, const engine::Graphables& lines);

// The coordinate text of point labels in a number form: in the exact form
// integers as they are, else an exact fraction, root or multiple of π when
// the number is one (and a fraction no longer than its decimal), else
// formatCoord at the view's scale; in the decimal form formatCoord.
std::function<std::string(double, double)> coordinateFormatter(engine::NumberForm form);

} // namespace graph
