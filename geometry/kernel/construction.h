// A construction: the ordered list of geometry objects, each defined from
// earlier ones by id, with its decoration data and own display properties.
#pragma once

#include "geometry/kernel/properties.h"
#include "geometry/kernel/vec2.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace geometry {

using Id = std::string;

// ---- the kinds -----------------------------------------------------------

struct PointDef {
    double x = 0, y = 0;
    bool anchor = false; // a hidden point carrying a node of a pen path
};
struct TextDef {
    double x = 0, y = 0;
    std::string text;
};
struct ImageDef {
    double x = 0, y = 0, w = 1, h = 1; // centre and size
    std::string src;
    double opacity = 1;
};
struct MidpointDef {
    Id a, b;
};
struct IntersectionDef {
    Id p, q;
    int which = 0;
};
struct ReflectDef {
    Id p, line;
};
struct RotateDef {
    Id p, center;
    double degrees = 0;
};
struct SegmentDef {
    Id a, b;
};
struct LineDef {
    Id a, b;
};
struct RayDef {
    Id a, b;
};
struct PerpendicularDef {
    Id line, through;
};
struct ParallelDef {
    Id line, through;
};
struct BisectorDef {
    Id a, b;
};
struct CircleDef {
    Id center, through;
};
struct CompassDef {
    Id center, r1, r2;
};
struct PolygonDef {
    std::vector<Id> pts;
};
struct RegularDef {
    Id a, b;
    double n = 5;
};
struct VertexDef {
    Id poly;
    int k = 2;
};
struct PathNode {
    Id p;
    std::optional<Vec2> in, out; // handle offsets
};
struct PathDef {
    std::vector<PathNode> nodes;
    bool closed = false;
};
struct EllipseDef {
    Id center;
    double rx = 1, ry = 1, rot = 0; // rot in degrees
};
struct AngleDef {
    Id a, vertex, c;
};

// In the order of Kind below.
using ObjectDef =
    std::variant<PointDef, TextDef, ImageDef, MidpointDef, IntersectionDef, ReflectDef, RotateDef, SegmentDef,
                 LineDef, RayDef, PerpendicularDef, ParallelDef, BisectorDef, CircleDef, CompassDef,
                 PolygonDef, RegularDef, VertexDef, PathDef, EllipseDef, AngleDef>;

enum class Kind {
    Point,
    Text,
    Image,
    Midpoint,
    Intersection,
    Reflect,
    Rotate,
    Segment,
    Line,
    Ray,
    Perpendicular,
    Parallel,
    Bisector,
    Circle,
    Compass,
    Polygon,
    Regular,
    Vertex,
    Path,
    Ellipse,
    Angle,
};

std::string_view kindText(Kind kind); // "point", "midpoint", ...
std::optional<Kind> kindFromText(std::string_view text);

// ---- decoration data -----------------------------------------------------

struct SideEntry {
    std::optional<LabelMode> label;
    std::optional<std::string> text;
    std::optional<int> ticks;  // 0 … 3
    std::optional<int> arrows; // 0 … 2
    std::optional<double> len; // a typed length the side is held at
    std::optional<double> at;  // when it was typed (ms)
};
struct CornerEntry {
    std::optional<LabelMode> label;
    std::optional<std::string> text;
    std::optional<int> arcs;   // 1 or 2
    std::optional<double> deg; // a typed angle the corner is held at
    std::optional<double> at;
};
struct Deco {
    std::optional<std::string> text;
    std::vector<SideEntry> sides;
    std::vector<CornerEntry> corners;
    std::map<std::string, Vec2> moved; // label key -> dragged offset
};

struct Object {
    Id id;
    std::string name;
    std::optional<std::string> color; // "#rrggbb" or a palette slot "c1" … "c8"
    PropsOverride props;
    Deco deco;
    ObjectDef def;

    Kind kind() const { return static_cast<Kind>(def.index()); }
    template <class T> const T* as() const { return std::get_if<T>(&def); }
};

using Construction = std::vector<Object>;

// The object with that id, or none.
const Object* findObject(const Construction& construction, std::string_view id);

} // namespace geometry
