// Reading and rewriting a line's text: implicit definitions (a = 2 defines
// a) and the pieces kept when a slider or a dragged point rewrites a line.
#pragma once

#include "engine/syntax/statement.h"

#include <string>

namespace engine {

// a = 2 and f(x) = x^2 become definitions; y = 2x and a = a + 1 stay relations.
Statement withImplicitDefinition(Statement stmt);

// The restriction in braces that ends the text ("{x > 0}"), or "".
std::string restrictionText(const std::string& source);

// Whether the text starts with the word let (after optional spaces).
bool startsWithLet(const std::string& source);

} // namespace engine
