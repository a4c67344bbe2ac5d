// Decisions of the main window that need no toolkit: the theme order and
// dark flag, the open tool and the number form as stored, the layout by
// window size, and when the splash leaves.
#pragma once

#include "app/state/state_record.h"
#include "engine/display/number_form.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// system → light → dark → system.
Theme nextTheme(Theme theme);
bool isDarkTheme(Theme theme, bool systemPrefersDark);
// A platform palette whose window colour is darker than mid-grey is a dark one.
bool prefersDarkFromWindowColour(int r, int g, int b);

enum class Tool { Graph, Calc, Geo, Sheet, Projects };
inline constexpr const char* kToolKey = "calculator.tool.v1";
std::string_view toolText(Tool tool);
// Plain text as stored; anything unknown opens the graph.
Tool toolFromText(std::optional<std::string_view> text);

inline constexpr const char* kNumberFormKey = "calculator.format.v1";
// The keypad tab last open: num, abc, func, calc or sym.
inline constexpr const char* kKeypadTabKey = "calculator.keypad-tab.v1";
// The stored value is a JSON string ("\"exact\""); anything else is exact.
engine::NumberForm numberFormFromStored(std::optional<std::string_view> json);
std::string numberFormToStored(engine::NumberForm form);

inline constexpr int kRemPx = 16;

struct WindowLayout {
    bool twoColumns = true; // panel beside the stage; else the stage above the panel
    int panelWidth = 26 * kRemPx;
    int stageHeight = 0; // when stacked
    bool showWordMark = true;
    bool showLanguage = true;
    bool showTheme = true;
    bool showProjectButton = true;
    friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};
WindowLayout layoutFor(int width, int height);

inline constexpr std::int64_t kSplashMinimumMs = 950;
inline constexpr std::int64_t kSplashHardHideMs = 4000;
inline constexpr std::int64_t kSplashFadeMs = 320;
inline constexpr std::int64_t kSplashRemoveMs = 400;
// How long after `now` (ms since process start) the splash starts to leave,
// once the window is ready.
std::int64_t splashLeaveDelay(std::int64_t now, bool reducedMotion);

} // namespace app
