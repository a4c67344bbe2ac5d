// Which names a tree uses: references to defined names, and names nothing
// defines. Symbolic operations' arguments may hold free symbols.
#pragma once

#include "engine/syntax/node.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct NameScope {
    std::function<bool(const std::string&)> definedByLine; // a line defines the name
    std::function<bool(const std::string&)> isFunction;    // see LineProgram::isFunction
};

struct NameUse {
    std::vector<std::string> references; // defined names, in order of first use
    std::set<std::string> undefined;
};

NameUse analyseNames(const NodePtr& tree, const std::set<std::string>& bound, const NameScope& scope);

} // namespace engine
