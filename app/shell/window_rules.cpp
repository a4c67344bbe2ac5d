/*
 * Maps plain values to the main window's choices, with no state kept between calls. Stored text
 * that is missing or unknown falls back to a default instead of failing, so callers need no error
 * path.
 */
#include "app/shell/window_rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace app {

Theme nextTheme(Theme theme) {
    switch (theme) {
    case Theme::System: return Theme::Light;
    case Theme::Light: return Theme::Dark;
    case Theme::Dark: return Theme::System;
    }
    return Theme::System;
}

bool isDarkTheme(Theme theme, bool systemPrefersDark) {
    return theme == Theme::Dark || (theme == Theme::System && systemPrefersDark);
}

bool prefersDarkFromWindowColour(int r, int g, int b) {
    // Rec. 709 luma on the byte values is plenty to tell a light from a dark scheme.
    const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // Green weighs most: pure green gives about 182 and counts as light, pure blue about 18 and
    // counts as dark.
    return luma < 128;
}

std::string_view toolText(Tool tool) {
    switch (tool) {
    case Tool::Graph: return "graph";
    case Tool::Calc: return "calc";
    case Tool::Geo: return "geo";
    case Tool::Sheet: return "sheet";
    case Tool::Projects: return "projects";
    }
    return "graph";
}

Tool toolFromText(std::optional<std::string_view> text) {
    if (!text) return Tool::Graph;
    // Comparing through toolText keeps both directions in step, but a new tool must be added to
    // this list too.
    for (Tool t : {Tool::Graph, Tool::Calc, Tool::Geo, Tool::Sheet, Tool::Projects})
        if (toolText(t) == *text) return t;
    return Tool::Graph;
}

engine::NumberForm numberFormFromStored(std::optional<std::string_view> json) {
    if (!json) return engine::NumberForm::Exact;
    // With exceptions off, broken JSON gives a discarded value, which is not a string and so ends
    // as Exact.
    auto value = nlohmann::json::parse(*json, nullptr, false);
    if (!value.is_string()) return engine::NumberForm::Exact;
    return engine::numberFormFromText(value.get<std::string>());
}

std::string numberFormToStored(engine::NumberForm form) {
    return nlohmann::json(std::string(engine::numberFormText(form))).dump();
}

WindowLayout layoutFor(int width, int height) {
    WindowLayout layout;
    // Two columns start at 960 pixels. Below that, a height of 800 gives a stage of 416, and from
    // 1000 upwards it stays at 520.
    layout.twoColumns = width >= 60 * kRemPx;
    if (!layout.twoColumns) {
        layout.panelWidth = width;
        layout.stageHeight = std::min(static_cast<int>(height * 0.52), 520);
    }
    const bool narrow = width <= 40 * kRemPx;
    layout.showWordMark = !narrow;
    layout.showLanguage = !narrow;
    layout.showTheme = !narrow;
    layout.showProjectButton = width > 900;
    return layout;
}

std::int64_t splashLeaveDelay(std::int64_t now, bool reducedMotion) {
    if (reducedMotion) return 0;
    // At 300 ms the splash stays another 650; from 950 on it may leave at once.
    return std::max<std::int64_t>(0, kSplashMinimumMs - now);
}

} // namespace app
