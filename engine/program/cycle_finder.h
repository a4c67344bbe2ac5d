// Circular definitions: strongly connected components of the graph of
// names and the names they reference (Tarjan's algorithm).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// Nodes are visited in the given order and references in their order.
// Returns every component that is a cycle (more than one name, or a name
// referencing itself), each in depth-first discovery order.
std::vector<std::vector<std::string>>
findCycles(const std::vector<std::string>& names,
           const std::map<std::string, std::vector<std::string>>& references);

} // namespace engine
