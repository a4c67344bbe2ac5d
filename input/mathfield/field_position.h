// A place in the math field's atom tree: the path of branches from the
// root, and an index in the branch it reaches.
#pragma once

#include <vector>

namespace input {

// One step down the tree: atom `atom` of the branch, then its branch `branch`.
struct PathStep {
    int atom = 0;
    int branch = 0;
    bool operator==(const PathStep&) const = default;
};

// A caret place: the branch reached by `path`, before atom `index`.
struct FieldPosition {
    std::vector<PathStep> path;
    int index = 0;
    bool operator==(const FieldPosition&) const = default;
};

} // namespace input
