/*
 * Picks colours, widths, radii and label sizes from a record, the figure style and the theme,
 * keeping no state. In the colour functions the exam style is tested first, so a custom colour or
 * palette slot has no effect on exam figures.
 */
#include "graph/style/record_paint.h"

namespace graph {

std::string fillColour(const FillRecord& fill, FigureStyle style, const Theme& theme) {
    if (style == FigureStyle::Exam) return theme.ink;
    if (fill.color) return *fill.color;
    return theme.curveColour(fill.series);
}

double fillOpacity(const FillRecord& fill, const Theme& theme) {
    return fill.opacity.value_or(theme.fillOpacity);
}

std::string curveColour(const CurveRecord& curve, FigureStyle style, const Theme& theme) {
    if (style == FigureStyle::Exam || curve.ink) return theme.ink;
    if (curve.color) return *curve.color;
    return theme.curveColour(curve.series);
}

double curveWidth(const CurveRecord& curve, const Theme& theme) {
    if (curve.width) return *curve.width;
    return theme.curveWidth * curve.weight.value_or(1);
}

// Four numbers are the least that draw something: one segment in segs, or two x, y points in a
// polyline. A lone point does not count.
bool hasDrawing(const CurveRecord& curve) {
    if (curve.segs.size() >= 4) return true;
    for (const auto& line : curve.lines)
        if (line.size() >= 4) return true;
    return false;
}

std::string pointColour(const PointRecord& point, FigureStyle style, const Theme& theme) {
    if (style == FigureStyle::Exam) return theme.ink;
    if (point.color) return *point.color;
    if (point.colored) return theme.curveColour(point.series);
    return theme.ink;
}

double pointRadius(const PointRecord& point, FigureStyle style) {
    if (point.open) return style == FigureStyle::Exam ? 3 : 4.5;
    return style == FigureStyle::Exam ? 2.6 : 4.5;
}

double ringWidth(FigureStyle style) { return style == FigureStyle::Exam ? 1.2 : 2; }

// Falls back from background to halo to white, so a theme without a background still gives open
// points a filled centre.
std::string ringFill(const Theme& theme) {
    if (theme.background) return *theme.background;
    if (theme.halo) return *theme.halo;
    return "#ffffff";
}

std::string labelColour(const Label& label, FigureStyle style, const Theme& theme) {
    if (style == FigureStyle::Screen && label.kind == LabelKind::Tick) return theme.muted;
    return theme.ink;
}

double labelSize(const Label& label, FigureStyle style, const Theme& theme) {
    // With a theme size of 13 and no tick size set, screen ticks come out at 10.
    if (style == FigureStyle::Screen && label.kind == LabelKind::Tick)
        return theme.tickFontSize.value_or(theme.fontSize - 3);
    return theme.fontSize;
}

bool hasHalo(const Label& label, const Theme& theme) { return theme.halo && label.kind != LabelKind::Axis; }

} // namespace graph
