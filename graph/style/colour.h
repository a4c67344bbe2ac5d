// Colours as the interface writes them ("#rrggbb", "rgba(…)", "oklch(…)"),
// exact OKLCH ↔ sRGB conversion, and the bytes a colour paints over a
// background, which the PDF and TikZ writers need for translucent colours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace graph {

// sRGB bytes and an opacity.
struct Colour {
    int r = 0, g = 0, b = 0; // 0 … 255
    double alpha = 1;        // 0 … 1

    bool operator==(const Colour&) const = default;
};

// Lightness 0 … 1, chroma, hue in degrees.
struct Oklch {
    double l = 0, c = 0, h = 0;
};

// Reads "#rrggbb", "#rgb", "rgb(r, g, b)", "rgba(r, g, b, a)",
// "oklch(L% C H)" or "oklch(L C H / a)" and "transparent"; nothing for
// anything else. Channels out of range are clamped.
std::optional<Colour> parseColour(std::string_view text);

// "#rrggbb" (lower case) when opaque, else "rgba(r, g, b, a)".
std::string colourText(const Colour& colour);

// True for colours that paint nothing: "transparent", an empty text, an
// rgba form with opacity 0 (and anything unreadable).
bool isInvisibleColour(std::string_view text);

Oklch toOklch(const Colour& colour); // the opacity is ignored
// Channels clamped to 0 … 1 and rounded to bytes.
Colour fromOklch(const Oklch& lch, double alpha = 1);

// The opaque bytes the colour leaves when painted over the background
// (white when there is none), blending translucent colours. Unreadable
// colours paint nothing.
Colour colourOf(std::string_view colour, std::optional<std::string_view> background = std::nullopt);

} // namespace graph
