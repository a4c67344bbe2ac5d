// Lexer: text of a line -> tokens, positions in UTF-16 code units.
#pragma once

#include "engine/syntax/token.h"

#include <string_view>

namespace engine {

// Throws MathError "Unexpected character "c"" at the character's position.
// The list always ends with one Eof token positioned at the text's length.
TokenList tokenize(std::string_view text);

} // namespace engine
