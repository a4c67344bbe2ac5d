// Small constructions built in code for the geometry tests.
#pragma once

#include "geometry/kernel/construction.h"

#include <string>

namespace geometry::test {

inline Object obj(std::string id, ObjectDef def, std::string name = "") {
    Object o;
    o.id = std::move(id);
    o.name = std::move(name);
    o.def = std::move(def);
    return o;
}

inline Object pt(std::string id, double x, double y, std::string name = "") {
    if (name.empty()) name = id;
    return obj(std::move(id), PointDef{x, y, false}, std::move(name));
}

} // namespace geometry::test
