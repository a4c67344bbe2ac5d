// Expression trees written as the algebra service's source texts: Python
// operator syntax over SymPy names and the service's own helpers.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/syntax/node.h"

#include <string>
#include <string_view>

namespace cas {

// One argument tree as source text. The angle unit is written into the text
// (trigonometric calls convert), so equal texts always mean the same request.
// context names the operation in refusals ("Points can't be used inside
// diff"). Throws engine::MathError for what has no symbolic meaning.
std::string toSympySource(const engine::NodePtr& tree, const engine::EngineSettings& settings,
                          std::string_view context = "this");

// The shortest decimal that reads back as the same double, with an exponent
// for magnitudes of at least 1e21 or below 1e-6 ("0.1", "1e+21", "1.5e-7").
std::string shortestDecimal(double value);

} // namespace cas
