// Recursive-descent parser for one line of the math language.
#pragma once

#include "engine/syntax/node.h"
#include "engine/syntax/statement.h"

#include <string_view>

namespace engine {

// What a typed line goes through. Throws MathError with a position.
Statement parseStatement(std::string_view text);

// The whole text must be one expression: no top-level relation, no
// restriction, no let/const. Used for symbolic answers and generated text.
NodePtr parseExpression(std::string_view text);

// Guards against pathological input: deeper nesting than this fails with a
// clear message instead of exhausting the stack of any later tree walk.
inline constexpr int kMaxNesting = 200;
inline constexpr int kMaxTreeHeight = 1000;

} // namespace engine
