// Printing a tree back as canonical calculator text.
#pragma once

#include "engine/syntax/node.h"

#include <string>

namespace engine {

// Text that parses back to an equivalent tree (2x, 2(x + 1), a*(b*c), ...).
std::string treeToText(const NodePtr& node);

} // namespace engine
