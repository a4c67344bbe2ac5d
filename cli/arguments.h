// Reading command-line values shared by several sub-commands.
#pragma once

#include "engine/syntax/node.h"

#include <optional>
#include <string>

namespace cli {

// The value after --timeout: a whole number of milliseconds above 0.
std::optional<int> parseMilliseconds(const std::string* text);
inline constexpr const char* kTimeoutUsage = "--timeout takes a whole number of milliseconds above 0";

// An argument of a symbolic operation: an expression, or a relation (solve
// takes x^2 = 4). Throws MathError.
engine::NodePtr argumentTree(const std::string& text);

} // namespace cli
