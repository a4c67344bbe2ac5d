// The lexer: scans a line's code points, taking at each position the first
// rule that applies. Positions are UTF-16 offsets so errors line up with the
// editor's caret even after emoji or characters beyond the BMP.
#include "engine/syntax/tokenizer.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/utf8.h"

#include <array>
#include <utility>

namespace engine {

namespace {

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char32_t c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Characters that carry a name on once it has started.
bool continuesName(char32_t c) { return isUnicodeLetter(c) || isUnicodeNumber(c) || c == '_'; }

// Symbols that stand for a name when they begin a token.
const char* symbolName(char32_t c) {
    switch (c) {
    case U'\u03C0': return "pi";
    case U'\u03C4': return "tau";
    case U'\u221A': return "sqrt";
    case U'\u221B': return "cbrt";
    case U'\u221E': return "inf";
    default: return nullptr;
    }
}

// Typographic operators and their ASCII forms.
const char* symbolOperator(char32_t c) {
    switch (c) {
    case U'\u00D7':
    case U'\u00B7':
    case U'\u22C5':
    case U'\u2217': return "*";
    case U'\u00F7': return "/";
    case U'\u2212':
    case U'\u2013': return "-";
    case U'\u2264': return "<=";
    case U'\u2265': return ">=";
    case U'\u2260': return "!=";
    case U'\u00B0': return "\u00B0";
    default: return nullptr;
    }
}

// Tried in this order, so two-character operators win.
constexpr std::array<std::string_view, 24> kOperators = {
    "**", "!=", "<=", ">=", "+", "-", "*", "/", "^", "(", ")", "[",
    "]",  "{",  "}",  ",",  "=", "<", ">", "!", "'", "|", ":", ";",
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text), m_cps(decodeUtf8(text)) {}

    TokenList run() {
        TokenList tokens;
        while (m_i < m_cps.size()) {
            char32_t c = at(m_i);
            if (isUnicodeSpace(c)) {
                ++m_i;
            } else if (c == '/' && at(m_i + 1) == '/') {
                break;
            } else if (auto end = prefixedIntegerEnd(); end > m_i) {
                tokens.push_back(token(TokenType::Num, end));
            } else if (auto numEnd = decimalNumberEnd(); numEnd > m_i) {
                tokens.push_back(token(TokenType::Num, numEnd));
            } else if (const char* name = symbolName(c)) {
                tokens.push_back(Token{TokenType::Ident, name, pos(m_i)});
                ++m_i;
            } else if (const char* symbol = symbolOperator(c)) {
                tokens.push_back(Token{TokenType::Op, symbol, pos(m_i)});
                ++m_i;
            } else if (isUnicodeLetter(c)) {
                std::size_t nameEnd = m_i + 1;
                while (nameEnd < m_cps.size() && continuesName(at(nameEnd))) ++nameEnd;
                tokens.push_back(token(TokenType::Ident, nameEnd));
            } else if (auto ascii = matchOperator(); !ascii.empty()) {
                tokens.push_back(Token{TokenType::Op, ascii == "**" ? "^" : std::string(ascii), pos(m_i)});
                m_i += ascii.size();
            } else {
                throw MathError("Unexpected character \"" + encodeUtf8(c) + "\"", pos(m_i));
            }
        }
        tokens.push_back(Token{TokenType::Eof, "", endPos()});
        return tokens;
    }

private:
    char32_t at(std::size_t i) const { return i < m_cps.size() ? m_cps[i].value : 0; }
    bool has(std::size_t i) const { return i < m_cps.size(); }
    int pos(std::size_t i) const { return i < m_cps.size() ? m_cps[i].utf16Offset : endPos(); }
    int endPos() const {
        if (m_cps.empty()) return 0;
        const CodePoint& last = m_cps.back();
        return last.utf16Offset + (last.value > 0xFFFF ? 2 : 1);
    }

    // A token over code points [m_i, end) holding the literal text.
    Token token(TokenType type, std::size_t end) {
        int fromByte = m_cps[m_i].byteOffset;
        int toByte = has(end) ? m_cps[end].byteOffset : static_cast<int>(m_text.size());
        Token t{type, std::string(m_text.substr(fromByte, toByte - fromByte)), pos(m_i)};
        m_i = end;
        return t;
    }

    // 0b101, 0o17, 0x1F: only when no name character follows, so 0b102 and
    // 0xfg fall back to a plain 0 followed by a name.
    std::size_t prefixedIntegerEnd() const {
        if (at(m_i) != '0') return m_i;
        char32_t p = at(m_i + 1);
        bool (*digit)(char32_t) = nullptr;
        if (p == 'b' || p == 'B') digit = [](char32_t c) { return c == '0' || c == '1'; };
        else if (p == 'o' || p == 'O') digit = [](char32_t c) { return c >= '0' && c <= '7'; };
        else if (p == 'x' || p == 'X') digit = isHexDigit;
        else return m_i;
        std::size_t end = m_i + 2;
        while (has(end) && digit(at(end))) ++end;
        if (end == m_i + 2) return m_i;
        if (has(end) && continuesName(at(end))) return m_i;
        return end;
    }

    // 12, 2., .5, 1.5e-3; the exponent only when digits follow it.
    std::size_t decimalNumberEnd() const {
        std::size_t end = m_i;
        while (has(end) && isAsciiDigit(at(end))) ++end;
        bool intDigits = end > m_i;
        if (at(end) == '.') {
            std::size_t frac = end + 1;
            while (has(frac) && isAsciiDigit(at(frac))) ++frac;
            bool fracDigits = frac > end + 1;
            if (!intDigits && !fracDigits) return m_i;
            end = frac;
        } else if (!intDigits) {
            return m_i;
        }
        if (at(end) == 'e' || at(end) == 'E') {
            std::size_t e = end + 1;
            if (at(e) == '+' || at(e) == '-') ++e;
            std::size_t digits = e;
            while (has(digits) && isAsciiDigit(at(digits))) ++digits;
            if (digits > e) end = digits;
        }
        return end;
    }

    std::string_view matchOperator() const {
        for (std::string_view op : kOperators) {
            bool match = true;
            for (std::size_t k = 0; k < op.size() && match; ++k)
                match = at(m_i + k) == static_cast<char32_t>(op[k]);
            if (match) return op;
        }
        return {};
    }

    std::string_view m_text;
    std::vector<CodePoint> m_cps;
    std::size_t m_i = 0;
};

} // namespace

TokenList tokenize(std::string_view text) { return Lexer(text).run(); }

} // namespace engine
