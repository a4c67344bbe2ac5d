// How the plane looks: figure style, grid, number style, axes, labels and
// the person's guide texts. Part of it is kept between runs in the settings
// store (calculator.graph.v1) and in project files; the rest starts fresh.
#pragma once

#include "engine/display/number_form.h"
#include "graph/scene/scene_options.h"

#include <map>
#include <optional>
#include <string>

namespace app {

enum class FigureStyleChoice { Screen, ThreeD, Exam };

struct FigureRecord {
    FigureStyleChoice style = FigureStyleChoice::Screen;
    bool axisNumbers = false; // numbers on exam axes
    bool curveLabels = true;  // curve names on exam figures
    bool axes = true;
    graph::GridKind grid = graph::GridKind::Cartesian;
    bool piTicks = false;
    bool pointLabels = true;
    // Guide key → the person's text, or nullopt: that guide is hidden.
    std::map<std::string, std::optional<std::string>> guides;
    friend bool operator==(const FigureRecord&, const FigureRecord&) = default;
};

inline constexpr const char* kFigureKey = "calculator.graph.v1";

// The stored part as JSON: exactly grid, piTicks, pointLabels, axes, guides.
std::string writeFigureSettings(const FigureRecord& figure);
// The defaults merged with stored JSON: grid only when polar or none, piTicks
// only when true, pointLabels only when false, axes only when false, guides
// only when an object. Unreadable text gives the defaults.
FigureRecord readFigureSettings(const std::string& text);

// Hidden guides (null entries) exist: how many.
int hiddenGuideCount(const FigureRecord& figure);

// The figure's part of the scene options: style (3D shows the screen
// figure), exam ticks, labels, axes, grid, π ticks, point labels and the
// guide texts made readable.
void applyFigure(const FigureRecord& figure, graph::SceneOptions& options);

} // namespace app
