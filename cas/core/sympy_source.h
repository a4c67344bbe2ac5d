// Expression trees written as the algebra service's source texts: Python
// operator syntax over SymPy names and the service's own helpers.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/syntax/node.h"

#include <set>
#include <string>
#include <string_view>

namespace cas {

// One argument tree as source text. The angle unit is written into the text
// (trigonometric calls convert), so equal texts always mean the same request.
// context names the operation in refusals ("Points can't be used inside
// diff"). Throws engine::MathError for what has no symbolic meaning.
// A call of one argument named in `products` is that name times the
// argument, as compiled functions read x(x + 1); other calls of unknown
// names stay undefined functions, so f(x) in diff(f(x), x) is a function.
std::string toSympySource(const engine::NodePtr& tree, const engine::EngineSettings& settings,
                          std::string_view context = "this", const std::set<std::string>& products = {});

// The names used as plain symbols anywhere in the trees of one request (the
// operation's variables among them): the `products` of its translation.
std::set<std::string> plainSymbols(const engine::NodeList& trees);

// The shortest decimal that reads back as the same double, with an exponent
// for magnitudes of at least 1e21 or below 1e-6 ("0.1", "1e+21", "1.5e-7").
std::string shortestDecimal(double value);

} // namespace cas
