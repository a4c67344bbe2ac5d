// What each scene record is painted with under a theme: colours, widths,
// radii and label sizes. Every renderer (canvas, SVG, PDF, TikZ) asks here
// so they cannot drift apart.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <string>

namespace graph {

inline constexpr double kGridWidth = 1;
inline constexpr double kGuideWidth = 0.8;
inline constexpr double kGuideDash = 3;
inline constexpr double kHaloWidth = 3;

std::string fillColour(const FillRecord& fill, FigureStyle style, const Theme& theme);
double fillOpacity(const FillRecord& fill, const Theme& theme);

std::string curveColour(const CurveRecord& curve, FigureStyle style, const Theme& theme);
double curveWidth(const CurveRecord& curve, const Theme& theme);
bool hasDrawing(const CurveRecord& curve);

std::string pointColour(const PointRecord& point, FigureStyle style, const Theme& theme);
double pointRadius(const PointRecord& point, FigureStyle style);
double ringWidth(FigureStyle style); // the outline of an open point
std::string ringFill(const Theme& theme);

// Screen tick labels are smaller and muted; everything else is ink at the
// theme's size.
std::string labelColour(const Label& label, FigureStyle style, const Theme& theme);
double labelSize(const Label& label, FigureStyle style, const Theme& theme);
bool hasHalo(const Label& label, const Theme& theme);

} // namespace graph
