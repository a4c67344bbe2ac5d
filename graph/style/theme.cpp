// The palette is specified in OKLCH so both modes keep even lightness
// steps; it is converted to sRGB texts once per mode.
#include "graph/style/theme.h"

#include "graph/style/colour.h"

namespace graph {

namespace {

std::string oklch(double l, double c, double h, double alpha = 1) { return colourText(fromOklch({l, c, h}, alpha)); }

ScreenColours makeColours(ThemeMode mode) {
    ScreenColours s;
    if (mode == ThemeMode::Light) {
        s.paper = oklch(1, 0, 0);
        s.ink = oklch(0.23, 0.012, 265);
        s.muted = oklch(0.50, 0.012, 265);
        s.grid = oklch(0.23, 0.012, 265, 0.06);
        s.secondGrid = oklch(0.23, 0.012, 265, 0.14);
        s.curves = {oklch(0.55, 0.19, 27),  oklch(0.52, 0.15, 255), oklch(0.55, 0.14, 150), oklch(0.50, 0.17, 305),
                    oklch(0.64, 0.16, 55),  oklch(0.55, 0.11, 195), oklch(0.55, 0.2, 345),  oklch(0.32, 0.02, 265)};
    } else {
        s.paper = oklch(0.195, 0.007, 265);
        s.ink = oklch(0.94, 0.004, 265);
        s.muted = oklch(0.70, 0.01, 265);
        s.grid = oklch(0.94, 0.004, 265, 0.06);
        s.secondGrid = oklch(0.94, 0.004, 265, 0.15);
        s.curves = {oklch(0.70, 0.17, 27),  oklch(0.72, 0.13, 250), oklch(0.74, 0.14, 150), oklch(0.72, 0.14, 305),
                    oklch(0.80, 0.14, 70),  oklch(0.78, 0.11, 195), oklch(0.74, 0.17, 345), oklch(0.90, 0.01, 265)};
    }
    return s;
}

} // namespace

const std::string& Theme::curveColour(int slot) const {
    if (curves.empty()) return ink;
    int n = static_cast<int>(curves.size());
    return curves[static_cast<std::size_t>(((slot % n) + n) % n)];
}

const ScreenColours& screenColours(ThemeMode mode) {
    static const ScreenColours light = makeColours(ThemeMode::Light);
    static const ScreenColours dark = makeColours(ThemeMode::Dark);
    return mode == ThemeMode::Light ? light : dark;
}

Theme screenTheme(ThemeMode mode, bool forExport) {
    const ScreenColours& s = screenColours(mode);
    Theme t;
    if (forExport) t.background = s.paper;
    t.ink = s.ink;
    t.muted = s.muted;
    t.gridMinor = s.grid;
    t.gridMajor = s.secondGrid;
    t.curves = s.curves;
    t.fillOpacity = 0.16;
    t.font = kBodyFonts;
    t.mathFont = kBodyFonts;
    t.fontSize = 13;
    t.curveWidth = 2.5;
    t.axisWidth = 1.25;
    t.halo = s.paper;
    return t;
}

Theme examTheme() {
    Theme t;
    t.background = "#ffffff";
    t.ink = "#000000";
    t.muted = "#000000";
    t.gridMinor = "transparent";
    t.gridMajor = "transparent";
    t.curves = {"#000000"};
    t.fillOpacity = 0.14;
    t.font = kExamFonts;
    t.mathFont = kExamFonts;
    t.fontSize = 15;
    t.curveWidth = 1.4;
    t.axisWidth = 1;
    t.halo = "#ffffff";
    return t;
}

Theme exportTheme(FigureStyle style, ThemeMode mode) {
    return style == FigureStyle::Exam ? examTheme() : screenTheme(mode, true);
}

} // namespace graph
