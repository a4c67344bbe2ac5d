// The named colours of the interface and its drawings in light and dark,
// defined in OKLCH and turned into sRGB bytes once; the screen theme of the
// graph, the window and the geometry board all read this one table.
#pragma once

#include "graph/style/colour.h"

#include <array>
#include <string_view>

namespace graph {

enum class Token {
    Bg,
    Paper,
    Paper2,
    Paper3,
    Ink,
    Ink2,
    Muted,
    Rule,
    Rule2,
    FieldEdge,
    Grid,
    Grid2,
    Accent,
    Accent2,
    AccentSoft,
    AccentInk,
    Focus,
    Error,
    ErrorSoft,
    Success,
    Curve1,
    Curve2,
    Curve3,
    Curve4,
    Curve5,
    Curve6,
    Curve7,
    Curve8,
};
inline constexpr int kTokenCount = static_cast<int>(Token::Curve8) + 1;

struct TokenDefinition {
    Token token;
    std::string_view name; // as the style rules call it, e.g. "--color-bg"
    Oklch light;
    double lightAlpha;
    Oklch dark;
    double darkAlpha;
};

const std::array<TokenDefinition, kTokenCount>& tokenTable();
std::string_view tokenName(Token token);
// sRGB bytes with the token's opacity.
Colour tokenColour(Token token, bool dark);
// Curve palette slot 1 … 8 (wraps).
Colour paletteCurveColour(int slot, bool dark);

} // namespace graph
