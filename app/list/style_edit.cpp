// Style edits: the menu's sliders hand over raw positions, so widths and fills
// are snapped here and the stored look never holds a value the menu could not
// have set.
#include "app/list/style_edit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

Look base(const std::optional<Look>& look) { return look.value_or(Look{}); }

// Reads a palette reference as a zero-based slot: "c3" gives 2. "c9" is accepted as slot 8, which
// callers wrap onto chip 0. A custom "#rrggbb" colour gives nothing.
std::optional<int> paletteSlot(const std::optional<std::string>& color) {
    if (!color || color->size() != 2 || (*color)[0] != 'c') return std::nullopt;
    const char digit = (*color)[1];
    if (digit < '1' || digit > '9') return std::nullopt;
    return digit - '1';
}

// The second modulo keeps negative slots in range, since % keeps the sign in C++: -1 gives 7, and
// 10 gives 2.
int wrapChip(int slot) { return ((slot % kPaletteChips) + kPaletteChips) % kPaletteChips; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

std::optional<std::string> hexColourFrom(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), isHexDigit)) return std::nullopt;
    std::string out = "#";
    // Capitals are lowered so that equal colours compare equal as strings, which the duplicate
    // checks on recent colours rely on.
    for (char c : text) out += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return out;
}

std::optional<Look> tidyLook(Look look) {
    if (look.empty()) return std::nullopt;
    return look;
}

std::optional<Look> withShown(const std::optional<Look>& look, bool shown) {
    Look next = base(look);
    next.hidden = !shown;
    return tidyLook(next);
}

std::optional<Look> withPaletteChip(const std::optional<Look>& look, int chip, int slotInUse) {
    Look next = base(look);
    // A stored palette reference decides the chip in use; with no colour or a custom one,
    // slotInUse does. With slotInUse 10 and no colour, chip 2 is in use: choosing it clears the
    // colour, while choosing chip 4 stores "c5".
    const int inUse = wrapChip(paletteSlot(next.color).value_or(slotInUse));
    if (wrapChip(chip) == inUse) next.color.reset();
    else next.color = "c" + std::to_string(wrapChip(chip) + 1);
    next.exact = false;
    return tidyLook(next);
}

std::optional<Look> withCustomColour(const std::optional<Look>& look, std::string_view hex) {
    const std::optional<std::string> colour = hexColourFrom(hex);
    // Unreadable text returns the look as it came. On success the exact flag is left as it was,
    // unlike in withPaletteChip.
    if (!colour) return look;
    Look next = base(look);
    next.color = *colour;
    return tidyLook(next);
}

std::optional<Look> withExact(const std::optional<Look>& look, bool exact) {
    Look next = base(look);
    next.exact = exact;
    return tidyLook(next);
}

std::optional<Look> withDash(const std::optional<Look>& look, Dash dash) {
    Look next = base(look);
    // Solid is the default and is stored as no dash, so a look with nothing else set can tidy away
    // to nothing.
    if (dash == Dash::Solid) next.dash.reset();
    else next.dash = dash;
    return tidyLook(next);
}

std::optional<Look> withWidth(const std::optional<Look>& look, double width) {
    Look next = base(look);
    // Must come before the clamp, which would let NaN through into the stored look.
    if (!std::isfinite(width)) return look;
    const double snapped =
        std::clamp(std::round(width / kWidthStep) * kWidthStep, kMinMenuWidth, kMaxMenuWidth);
    // Half steps are exact in binary, so comparing with == is reliable. A width of 2.6 snaps to
    // 2.5 and clears the key, 3.3 is stored as 3.5, and 0.2 rounds to 0 and is raised to 1.
    if (snapped == kDefaultWidth) next.width.reset();
    else next.width = snapped;
    return tidyLook(next);
}

std::optional<Look> withFill(const std::optional<Look>& look, double percent) {
    Look next = base(look);
    if (!std::isfinite(percent)) return look;
    // A value of 33 becomes 16.5 steps, rounds to 17 and is stored as 0.34. Unlike the width, the
    // default gets no special case: 16 is stored as 0.16.
    const double snapped = std::clamp(std::round(percent / kFillStepPercent) * kFillStepPercent, 0.0, 100.0);
    next.fill = snapped / 100;
    return tidyLook(next);
}

std::optional<Look> resetStyle(const std::optional<Look>& look) {
    Look next;
    next.hidden = base(look).hidden;
    return tidyLook(next);
}

std::optional<int> pressedChip(const std::optional<Look>& look, int slotInUse) {
    const Look current = base(look);
    // A colour that is not a palette reference leaves no chip pressed, rather than falling back to
    // the slot in use.
    if (current.color && !paletteSlot(current.color)) return std::nullopt; // a custom colour
    return wrapChip(paletteSlot(current.color).value_or(slotInUse));
}

std::optional<std::string> customColour(const std::optional<Look>& look) {
    if (!look || !look->color) return std::nullopt;
    // A palette reference such as "c3" is too short to read as hex, so it gives nothing here.
    return hexColourFrom(*look->color);
}

double shownWidth(const std::optional<Look>& look) {
    if (!look || !look->width) return kDefaultWidth;
    // A stored width outside the menu's range is shown at the nearest end; the look itself is not
    // changed.
    return std::clamp(*look->width, kMinMenuWidth, kMaxMenuWidth);
}

int shownFillPercent(const std::optional<Look>& look) {
    if (!look || !look->fill) return kDefaultFillPercent;
    // Rounding matters because 0.58 * 100 falls just below 58 in floating point, and a plain cast
    // would show 57.
    return static_cast<int>(std::lround(std::clamp(*look->fill, 0.0, 1.0) * 100));
}

std::vector<std::string> readRecentColours(std::string_view json) {
    // With exceptions turned off, bad JSON gives a discarded value, which fails the array test
    // below and so yields an empty list.
    const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
    std::vector<std::string> out;
    if (!value.is_array()) return out;
    for (const auto& entry : value) {
        if (!entry.is_string()) continue;
        const std::string& text = entry.get_ref<const std::string&>();
        if (text.empty() || text.front() != '#') continue; // stored colours always carry their "#"
        const std::optional<std::string> colour = hexColourFrom(text);
        if (!colour || std::find(out.begin(), out.end(), *colour) != out.end()) continue;
        out.push_back(*colour);
        if (out.size() == kRecentColourLimit) break;
    }
    return out;
}

std::string writeRecentColours(const std::vector<std::string>& colours) {
    // Starting from an explicit array makes an empty list write "[]" rather than "null".
    nlohmann::json out = nlohmann::json::array();
    for (const auto& colour : colours) out.push_back(colour);
    return out.dump();
}

std::vector<std::string> rememberRecentColour(std::vector<std::string> colours, std::string_view hex) {
    const std::optional<std::string> colour = hexColourFrom(hex);
    if (!colour) return colours;
    // Removing the colour first moves a repeated one to the front instead of listing it twice; the
    // cut below then drops the oldest.
    colours.erase(std::remove(colours.begin(), colours.end(), *colour), colours.end());
    colours.insert(colours.begin(), *colour);
    if (colours.size() > kRecentColourLimit) colours.resize(kRecentColourLimit);
    return colours;
}

} // namespace app
