// The drawn figure as a list of elements in pixels, bottom layer first: the
// one record both back ends read (QPainter on the board and for rasters, the
// SVG text writer for files).
#pragma once

#include "geometry/kernel/vec2.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace geometry {

// Colours are CSS colour texts ("#rrggbb", "rgba(r, g, b, a)").
struct Paint {
    std::optional<std::string> stroke;
    double width = 1;
    std::optional<std::string> fill;
    bool round = true; // round caps and joins
};

struct PathElement {
    std::vector<Vec2> pts;
    bool closed = false;
    Paint paint;
};
struct CircleElement {
    Vec2 c;
    double r = 0;
    Paint paint;
};
struct EllipseElement {
    Vec2 c;
    double rx = 0, ry = 0;
    double rotation = 0; // degrees, clockwise on screen
    Paint paint;
};
struct TextRun {
    std::string text;
    bool italic = false;
};
struct TextElement {
    Vec2 at; // horizontal centre, on the baseline
    double size = 12;
    std::vector<TextRun> runs;
    std::string colour;
    std::string font; // CSS font family list
    std::optional<std::string> halo;
    double haloWidth = 0;
};
struct ImageElement {
    Vec2 topLeft;
    double w = 0, h = 0;
    std::string src; // a data URL
    double opacity = 1;
};

using DisplayElement = std::variant<PathElement, CircleElement, EllipseElement, TextElement, ImageElement>;

struct DisplayList {
    double width = 0, height = 0;
    std::optional<std::string> background;
    std::vector<DisplayElement> elements;
};

} // namespace geometry
