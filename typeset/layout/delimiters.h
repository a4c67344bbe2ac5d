// Delimiters and radical signs that grow with what they enclose: the
// font's successive sizes first (main face, then Size1 to Size4), then a
// sign assembled from top, middle, bottom and repeated extension pieces.
#pragma once

#include "typeset/layout/math_box.h"

namespace typeset {

// A delimiter at least `total` ems tall (height plus depth), centred on the
// math axis (`axis` ems above the baseline). `scale` is the style's size,
// applied to the main-face variant; the larger faces are used at their own
// size, as TeX uses one extension font for every style. 0 gives the empty
// delimiter of "\left.": a space of TeX's null delimiter width.
MathBox makeDelimiter(char32_t delimiter, double total, double axis, double scale);

// The radical sign with its top edge at y = 0 (height 0, depth = its size).
struct Surd {
    MathBox box;
    double ruleStart = 0; // where the bar over the radicand begins
    double stroke = 0;    // thickness of the sign's top stroke, and of the bar
};
Surd makeSurd(double total, double scale);

// TeX's \nulldelimiterspace.
inline constexpr double kNullDelimiterSpace = 0.12;

} // namespace typeset
