// Line styles come from stored records that anyone may have edited, so
// every field is checked on its own and dropped when out of range.
#include "graph/style/line_style.h"

#include "graph/style/colour.h"
#include "graph/style/theme.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace graph {

namespace {

// Stricter than parseColour: only "#" and six digits pass, in either case, so callers lower the
// text afterwards.
bool isHexColour(std::string_view s) {
    if (s.size() != 7 || s[0] != '#') return false;
    return std::all_of(s.begin() + 1, s.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string lowerText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr double kDarkLightness = 0.72;
constexpr double kDarkMaxChroma = 0.16;

std::string darkModeColour(const std::string& hex) {
    auto colour = parseColour(hex);
    if (!colour) return hex;
    Oklch lch = toOklch(*colour);
    if (lch.l >= kDarkLightness) return hex;
    return colourText(fromOklch({kDarkLightness, std::min(lch.c, kDarkMaxChroma), lch.h}));
}

} // namespace

std::optional<Dash> dashFromText(std::string_view text) {
    if (text == "solid") return Dash::Solid;
    if (text == "dashed") return Dash::Dashed;
    if (text == "dotted") return Dash::Dotted;
    return std::nullopt;
}

std::optional<int> paletteReference(std::string_view color) {
    // The digit is counted from one and the slot from zero: "c1" is 0 and "c9" is 8. "c0", "c10"
    // and "C1" are no references.
    if (color.size() == 2 && color[0] == 'c' && color[1] >= '1' && color[1] <= '9') return color[1] - '1';
    return std::nullopt;
}

// Builds a fresh style and copies over only what passes, so one bad field does not cost the
// others. Values out of range are left unset and not clamped: a width of 20 does not become 12.
LineStyle cleanLineStyle(const LineStyle& stored) {
    LineStyle out;
    if (stored.color) {
        if (isHexColour(*stored.color)) out.color = lowerText(*stored.color);
        else if (paletteReference(*stored.color)) out.color = *stored.color;
    }
    out.dash = stored.dash;
    if (stored.width && std::isfinite(*stored.width) && *stored.width >= kMinLineWidth &&
        *stored.width <= kMaxLineWidth)
        out.width = stored.width;
    if (stored.fill && std::isfinite(*stored.fill) && *stored.fill >= 0 && *stored.fill <= 1)
        out.fill = stored.fill;
    out.hidden = stored.hidden;
    out.exact = stored.exact;
    return out;
}

// Sets a slot or a colour, never both, and neither when the text is unreadable. A slot stays a
// number here because its colour depends on the theme; the dark-mode change applies to custom
// colours only.
Look lookFor(const LineStyle& style, bool dark) {
    Look look;
    if (style.color) {
        if (auto slot = paletteReference(*style.color)) look.slot = *slot;
        else if (isHexColour(*style.color)) {
            std::string hex = lowerText(*style.color);
            look.color = dark && !style.exact ? darkModeColour(hex) : hex;
        }
    }
    look.dash = style.dash;
    look.width = style.width;
    look.fill = style.fill;
    return look;
}

std::string swatchColor(const LineStyle& style, int slot, bool dark) {
    Look look = lookFor(style, dark);
    if (look.color) return *look.color;
    const auto& curves = screenColours(dark ? ThemeMode::Dark : ThemeMode::Light).curves;
    int n = static_cast<int>(curves.size());
    int s = look.slot ? *look.slot : slot;
    // Wraps any slot into the palette. The second modulo handles negative slots, where % gives a
    // negative result: with n = 8, -1 becomes 7. The palette must not be empty, as n divides here.
    return curves[static_cast<std::size_t>(((s % n) + n) % n)];
}

std::vector<double> dashPattern(const CurveRecord& curve, FigureStyle style, double width) {
    std::optional<Dash> dash = curve.dash;
    // The plain flag counts only when no dash is chosen, so an explicit solid overrides it.
    if (!dash && curve.dashed) dash = Dash::Dashed;
    if (!dash) return {};
    switch (*dash) {
    case Dash::Solid: return {};
    // The gap grows with the line but stays at least 4: width 1 gives 4, width 5 gives 12.
    case Dash::Dotted: return {0.1, std::max(4.0, 2.4 * width)};
    case Dash::Dashed:
        if (style == FigureStyle::Exam) return {5, 4};
        // Up to a width of 2.5 the minimums 8 and 6 hold, and beyond it both lengths scale: width
        // 5 gives 16 and 12. Exam figures keep 5 and 4 at any width.
        return {std::max(8.0, 3.2 * width), std::max(6.0, 2.4 * width)};
    }
    return {};
}

} // namespace graph
