// The screen colours come from the named palette (OKLCH, so both modes keep
// even lightness steps), converted to sRGB texts once per mode.
#include "graph/style/theme.h"

#include "graph/style/colour.h"
#include "graph/style/palette_tokens.h"

namespace graph {

namespace {

std::string token(Token t, bool dark) { return colourText(tokenColour(t, dark)); }

ScreenColours makeColours(ThemeMode mode) {
    const bool dark = mode == ThemeMode::Dark;
    ScreenColours s;
    s.paper = token(Token::Paper, dark);
    s.ink = token(Token::Ink, dark);
    s.muted = token(Token::Muted, dark);
    s.grid = token(Token::Grid, dark);
    s.secondGrid = token(Token::Grid2, dark);
    // Slots count from 1 here but land at index 0 onwards, so Theme::curveColour(0) returns the
    // colour of palette slot 1.
    for (int slot = 1; slot <= 8; ++slot) s.curves.push_back(colourText(paletteCurveColour(slot, dark)));
    return s;
}

} // namespace

const std::string& Theme::curveColour(int slot) const {
    if (curves.empty()) return ink;
    // The size is made signed so that a negative slot wraps properly: with eight colours, slot -1
    // gives index 7 and slot 8 gives 0. The returned reference points into this theme and must not
    // outlive it.
    int n = static_cast<int>(curves.size());
    return curves[static_cast<std::size_t>(((slot % n) + n) % n)];
}

const ScreenColours& screenColours(ThemeMode mode) {
    // Both modes are built on the first call, whichever is asked for, and the references stay
    // valid for the rest of the program.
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
    // Exports leave this empty, so labelSize falls back to fontSize − 3, which is 10 rather than
    // the live 11.
    if (!forExport) t.tickFontSize = kLiveTickFontSize;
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
    // With a single entry every slot wraps to index 0, so all curves are black.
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

// The mode has no effect on exam figures.
Theme exportTheme(FigureStyle style, ThemeMode mode) {
    return style == FigureStyle::Exam ? examTheme() : screenTheme(mode, true);
}

} // namespace graph
