// The colours, fonts and widths a renderer draws a scene with: the screen
// theme (light or dark, from the interface's colour table) and the constant
// black-and-white exam theme.
#pragma once

#include "graph/viewport/frame.h"

#include <optional>
#include <string>
#include <vector>

namespace graph {

enum class ThemeMode { Light, Dark };

// Colours are CSS colour texts ("#rrggbb", "rgba(r, g, b, a)").
struct Theme {
    std::optional<std::string> background; // none: transparent
    std::string ink;
    std::string muted; // axis numbers on screen figures
    std::string gridMinor, gridMajor;
    std::vector<std::string> curves; // palette; slot s uses entry s mod size
    double fillOpacity = 0.16;
    std::string font, mathFont; // CSS font family lists
    double fontSize = 13;
    // Axis numbers of screen figures; none: fontSize − 3 (exports). The live
    // plane keeps them readable at the interface's smallest text size.
    std::optional<double> tickFontSize;
    double curveWidth = 2.5;
    double axisWidth = 1.25;
    std::optional<std::string> halo;

    // The palette colour of a slot, wrapping around (ink for an empty palette).
    const std::string& curveColour(int slot) const;
};

// The interface's colour variables in one mode.
struct ScreenColours {
    std::string paper, ink, muted, grid, secondGrid;
    std::vector<std::string> curves; // eight entries
};

const ScreenColours& screenColours(ThemeMode mode);

inline constexpr const char* kBodyFonts =
    "\"IBM Plex Sans\", \"Apple SD Gothic Neo\", \"Noto Sans KR\", sans-serif";
inline constexpr const char* kExamFonts =
    "\"Times New Roman\", \"STIX Two Text\", \"Nanum Myeongjo\", \"AppleMyungjo\", serif";

inline constexpr double kLiveTickFontSize = 11;

// The live graph's theme; exports (forExport) add the paper colour as the
// background.
Theme screenTheme(ThemeMode mode, bool forExport = false);
Theme examTheme();

// What exported figures are drawn with: the exam theme on exam figures,
// else the screen theme over the paper colour.
Theme exportTheme(FigureStyle style, ThemeMode mode);

} // namespace graph
