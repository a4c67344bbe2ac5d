// Stored words of the token types.
#include "engine/syntax/token.h"

namespace engine {

const char* tokenTypeText(TokenType type) {
    switch (type) {
    case TokenType::Num: return "num";
    case TokenType::Ident: return "ident";
    case TokenType::Op: return "op";
    case TokenType::Eof: return "eof";
    }
    return "eof";
}

} // namespace engine
