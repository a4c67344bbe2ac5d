// Tokens of one line of the math language.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class TokenType { Num, Ident, Op, Eof };

struct Token {
    TokenType type = TokenType::Eof;
    std::string value; // literal text (UTF-8); operators in their canonical ASCII form
    int pos = 0;       // index of the first character, in UTF-16 code units
};

using TokenList = std::vector<Token>;

const char* tokenTypeText(TokenType type); // "num", "ident", "op", "eof"

} // namespace engine
