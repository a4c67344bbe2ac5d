// Small tree rewrites the line program needs: substitution of names and the
// questions asked of a body before it is expanded.
#pragma once

#include "engine/syntax/node.h"

#include <cstddef>
#include <map>
#include <string>

namespace engine {

// Every ident whose name is in the map replaced by its tree. A subtree shared
// in the input is rewritten once and stays shared in the output.
NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements);
// The same, adding the number of distinct nodes visited to `work`.
NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements,
                   std::size_t& work);

// Whether the tree holds a symbolic operation or a call with primes.
bool holdsSymbolic(const NodePtr& tree);

// A plain number: a literal, pi, or negations, products, quotients of plain
// numbers, or sqrt of one. What a draggable point's coordinates are made of.
bool isPlainNumber(const NodePtr& tree);

// Whether the name occurs in the tree as a name or as a call's name.
bool mentions(const NodePtr& tree, const std::string& name);

} // namespace engine
