/*
 * Translates kinds to words and back through one table indexed by the enum value, and finds
 * objects by id with a linear scan that stops at the first match.
 */
#include "geometry/kernel/construction.h"

#include <array>

namespace geometry {

namespace {
constexpr std::array<std::string_view, 21> kKindWords = {
    "point",   "text",    "image",   "midpoint",      "intersection", "reflect",  "rotate",
    "segment", "line",    "ray",     "perpendicular", "parallel",     "bisector", "circle",
    "compass", "polygon", "regular", "vertex",        "path",         "ellipse",  "angle",
};
// This checks only the count. Swapped words would still compile, so their order has to follow
// Kind.
static_assert(kKindWords.size() == std::variant_size_v<ObjectDef>);
} // namespace

std::string_view kindText(Kind kind) { return kKindWords[static_cast<std::size_t>(kind)]; }

std::optional<Kind> kindFromText(std::string_view text) {
    for (std::size_t i = 0; i < kKindWords.size(); ++i)
        if (kKindWords[i] == text) return static_cast<Kind>(i);
    return std::nullopt;
}

const Object* findObject(const Construction& construction, std::string_view id) {
    for (const Object& o : construction)
        if (o.id == id) return &o;
    return nullptr;
}

} // namespace geometry
