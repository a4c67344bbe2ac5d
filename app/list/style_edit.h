// The edits of a line's style menu as pure functions on the stored look, and
// the list of recently used custom colours kept in the settings store. Every
// edit drops unset or false keys and gives nothing when no key is left.
#pragma once

#include "app/state/state_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr int kPaletteChips = 8;
inline constexpr double kMinMenuWidth = 1;
inline constexpr double kMaxMenuWidth = 8;
inline constexpr double kWidthStep = 0.5;
inline constexpr double kDefaultWidth = 2.5; // the theme's curve width: stored as no width
inline constexpr int kFillStepPercent = 2;
inline constexpr int kDefaultFillPercent = 16; // the theme's fill opacity, shown when unset
inline constexpr std::size_t kRecentColourLimit = 8;
inline constexpr const char* kRecentColoursKey = "calculator.colors.v1";
inline constexpr const char* kDefaultPickerColour = "#2d70b3";

// "#rrggbb" in lower case from "2d70b3", "#2D70B3" and the like; nothing for
// anything else (three-digit forms, names, stray characters).
std::optional<std::string> hexColourFrom(std::string_view text);

// The look with nothing left when no key is set.
std::optional<Look> tidyLook(Look look);

std::optional<Look> withShown(const std::optional<Look>& look, bool shown);
// `chip` 0 … 7; the chip of the slot in use (wrapped onto the eight chips)
// clears the colour, any other stores its palette reference "c1" … "c8".
// Either way a custom colour's exact flag goes.
std::optional<Look> withPaletteChip(const std::optional<Look>& look, int chip, int slotInUse);
// `hex` must read through hexColourFrom; otherwise the look comes back unchanged.
std::optional<Look> withCustomColour(const std::optional<Look>& look, std::string_view hex);
std::optional<Look> withExact(const std::optional<Look>& look, bool exact);
std::optional<Look> withDash(const std::optional<Look>& look, Dash dash);
// Kept to 1 … 8 px in half-pixel steps; the default width clears the key.
std::optional<Look> withWidth(const std::optional<Look>& look, double width);
// A percentage kept to 0 … 100 in steps of 2, stored as a fraction.
std::optional<Look> withFill(const std::optional<Look>& look, double percent);
// Only whether the line is hidden survives.
std::optional<Look> resetStyle(const std::optional<Look>& look);

// What the menu shows for a look: the chip pressed (nothing with a custom
// colour), the custom colour, the width and the fill percentage.
std::optional<int> pressedChip(const std::optional<Look>& look, int slotInUse);
std::optional<std::string> customColour(const std::optional<Look>& look);
double shownWidth(const std::optional<Look>& look);
int shownFillPercent(const std::optional<Look>& look);

// Recent custom colours: newest first, no repeats, at most eight. Reading
// drops entries that are not colours; unreadable text gives an empty list.
std::vector<std::string> readRecentColours(std::string_view json);
std::string writeRecentColours(const std::vector<std::string>& colours);
std::vector<std::string> rememberRecentColour(std::vector<std::string> colours, std::string_view hex);

} // namespace app
