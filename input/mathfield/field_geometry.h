// Where the math field's caret places and placeholders fall on the laid-out
// formula (in ems, baseline at y = 0, y downward): caret, click, selection
// band. Built once per layout, so moving the caret never lays out again.
#pragma once

#include "input/mathfield/atom_tex.h"
#include "input/mathfield/field_position.h"

#include "typeset/layout/math_box.h"

#include <map>
#include <optional>
#include <vector>

namespace input {

struct CaretPlace {
    double x = 0, y = 0;            // on the row's baseline
    double ascent = 0, descent = 0; // the row's extent around it
    double size = 1;                // 1 in the main row, smaller in scripts
};

struct EmRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class FieldGeometry {
public:
    struct Hole {
        FieldPosition place; // the placeholder atom: path, and index of the atom
        EmRect rect;
    };

    FieldGeometry() = default;
    // `box` laid out from `screen.tex` with the field commands on.
    FieldGeometry(const typeset::MathBox& box, const ScreenTex& screen);

    std::optional<CaretPlace> caret(const FieldPosition& place) const;
    // The caret place for a point: in the innermost branch whose row is
    // under it, else the nearest of all.
    std::optional<FieldPosition> hit(double x, double y) const;
    // The band behind atoms [from, to) of the branch at `path`.
    std::optional<EmRect> span(const std::vector<PathStep>& path, int from, int to) const;
    const std::vector<Hole>& holes() const { return m_holes; }

private:
    struct Row {
        std::vector<PathStep> path;
        double left = 0, right = 0, top = 0, bottom = 0;
        std::vector<std::pair<int, CaretPlace>> places; // by index in the branch
    };
    const Row* row(const std::vector<PathStep>& path) const;

    std::map<std::vector<int>, Row> m_rows; // keyed by the flattened path
    std::vector<Hole> m_holes;
};

} // namespace input
