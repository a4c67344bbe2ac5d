// A laid-out formula: glyphs and rules placed in ems of the font size, x to
// the right and y downward from the left end of the baseline. Back ends
// multiply by the size in pixels and draw; nothing here knows about screens.
#pragma once

#include "typeset/layout/font_metrics.h"

#include <vector>

namespace typeset {

struct BoxGlyph {
    double x = 0, y = 0; // the glyph's origin on its own baseline
    double size = 1;     // scale of the glyph against the formula's em
    char32_t code = 0;
    TexFont font = TexFont::MainRegular;
    bool error = false; // part of something the layout could not read: shown in red
};

struct BoxRule {
    double x = 0, y = 0; // top-left corner
    double width = 0, height = 0;
};

// A caret place the math field asked for (\fieldmark): x on the baseline y,
// and the height and depth of the row it stands in, at least a strut's.
struct BoxMark {
    int id = 0;
    double x = 0, y = 0;
    double ascent = -1, descent = -1; // negative until the row is finished
    double size = 1;                  // the style's scale: scripts are smaller
};

// A placeholder's square (\fieldhole): the field draws it itself, plain or
// selected, so it is not ink. x, y: left end of its baseline.
struct BoxHole {
    int id = 0;
    double x = 0, y = 0;
    double width = 0, height = 0, depth = 0;
};

struct MathBox {
    double width = 0;
    double height = 0; // above the baseline
    double depth = 0;  // below the baseline
    std::vector<BoxGlyph> glyphs;
    std::vector<BoxRule> rules;
    std::vector<BoxMark> marks; // only with FieldCommands::On
    std::vector<BoxHole> holes;

    // Copies the inner box's items, its origin moved to (dx, dy); the extent
    // grows to cover it.
    void place(const MathBox& inner, double dx, double dy);
    // Adds the items without touching width, height or depth.
    void placeItems(const MathBox& inner, double dx, double dy);
    bool hasInk() const { return !glyphs.empty() || !rules.empty(); }
};

} // namespace typeset
