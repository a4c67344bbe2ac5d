// TeX -> calculator text in three passes: read the TeX into typed pieces,
// join them with the operators the grammar needs (2\sin x -> 2sin x,
// \frac{1}{2}x -> 1/2x), then tidy the spacing. Arguments of commands are
// converted recursively, each with its own three passes.
#include "engine/typeset/tex_to_text.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parenless_functions.h"
#include "engine/syntax/tokenizer.h"
#include "engine/syntax/utf8.h"
#include "engine/typeset/tex_symbols.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Deeper groups than this are dropped rather than read, so no input can
// exhaust the stack.
constexpr int kMaxDepth = 100;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Letters and digits beyond ASCII count too, so α or ℝ takes part in names just as x does.
bool isLetter(char32_t c) { return isAsciiLetter(c) || isUnicodeLetter(c); }
bool isDigit(char32_t c) { return isAsciiDigit(c) || isUnicodeNumber(c); }

template <std::size_t N> bool isOneOf(std::string_view s, const std::array<std::string_view, N>& set) {
    return std::find(set.begin(), set.end(), s) != set.end();
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// At most four bytes are decoded, the longest a UTF-8 character can be. The cut may fall inside a
// later character, which does no harm because the front one is returned. Empty text gives 0, which
// is neither letter nor digit.
char32_t firstCodePoint(std::string_view s) {
    std::vector<CodePoint> cps = decodeUtf8(s.substr(0, std::min<std::size_t>(s.size(), 4)));
    return cps.empty() ? 0 : cps.front().value;
}

// Steps back over continuation bytes (binary 10xxxxxx) to the lead byte, four bytes at most. For
// "x°", the bytes 78 C2 B0, it passes B0, stops at C2 and decodes C2 B0. Empty text gives 0.
char32_t lastCodePoint(std::string_view s) {
    std::size_t start = s.size();
    while (start > 0 && s.size() - start < 4) {
        --start;
        if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) break;
    }
    std::vector<CodePoint> cps = decodeUtf8(s.substr(start));
    return cps.empty() ? 0 : cps.back().value;
}

// x, x_1, f', 2.5, f(x), sin(x + 1): written without brackets around them.
bool isSimple(std::string_view s) {
    std::vector<CodePoint> cps = decodeUtf8(s);
    if (cps.empty()) return false;
    std::size_t i = 0;
    // A name is read in order: letters, digits and underscores, then primes. What is left must be
    // nothing at all or one bracket that runs to the end of the text.
    if (isLetter(cps[0].value)) {
        while (i < cps.size() && (isLetter(cps[i].value) || isDigit(cps[i].value) || cps[i].value == '_'))
            ++i;
        while (i < cps.size() && cps[i].value == '\'') ++i;
        if (i == cps.size()) return true;
        if (cps[i].value != '(' || cps.back().value != ')') return false;
        // A bracket inside the outer pair rejects the text. This keeps f(x) + g(y) from passing as
        // one call, since it also starts with a name and "(" and ends with ")". A nested call such
        // as f(g(x)) is rejected too and merely gets extra brackets.
        for (std::size_t k = i + 1; k + 1 < cps.size(); ++k) {
            char32_t c = cps[k].value;
            if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}') return false;
        }
        return true;
    }
    // A number as the lexer reads it: 2.5, 1e-3, 0x1F.
    try {
        TokenList tokens = tokenize(s);
        // A lone number makes a list of exactly two tokens with the number first; 1/2 makes more
        // and so gets brackets.
        return tokens.size() == 2 && tokens[0].type == TokenType::Num;
    } catch (const MathError&) {
        // Text the tokenizer refuses is not simple, so it ends up in brackets.
        return false;
    }
}

std::string wrapUnlessSimple(const std::string& s) { return isSimple(s) ? s : "(" + s + ")"; }

// \placeholder, \placeholder[id]{}: empty slots of the math field.
std::string removePlaceholders(std::string_view tex) {
    constexpr std::string_view kPlaceholder = "\\placeholder";
    std::string out;
    std::size_t i = 0;
    while (i < tex.size()) {
        std::size_t found = tex.find(kPlaceholder, i);
        // When nothing was found this sum wraps around, which is defined for unsigned values; it
        // is used only after the npos test below.
        std::size_t after = found + kPlaceholder.size();
        if (found == std::string_view::npos) {
            out += tex.substr(i);
            break;
        }
        // A longer command that merely starts with the same letters is copied up to here and the
        // search goes on behind it.
        if (after < tex.size() && isAsciiLetter(static_cast<unsigned char>(tex[after]))) {
            out += tex.substr(i, after - i);
            i = after;
            continue;
        }
        out += tex.substr(i, found - i);
        // The optional [id] comes before the {} group, so the brackets are tried in that order.
        // Both are removed with their contents, and either may be absent.
        for (char open : {'[', '{'}) {
            char close = open == '[' ? ']' : '}';
            if (after < tex.size() && tex[after] == open) {
                int depth = 0;
                std::size_t k = after;
                for (; k < tex.size(); ++k) {
                    if (tex[k] == open) ++depth;
                    else if (tex[k] == close && --depth == 0) break;
                }
                // If the group is never closed, k has reached the end, and the clipping drops
                // everything up to there.
                after = std::min(k + 1, tex.size());
            }
        }
        i = after;
    }
    return out;
}

// The text is a view into the string given to lexTex, so tokens must not outlive it. The byte
// offsets let Reader::slice cut the source again, with the blanks between tokens that the lexer
// skipped.
struct TexToken {
    std::string_view text;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Length of a character judged by its first byte. A stray continuation byte counts as 1, so the
// lexer still moves forward; the caller clips lengths that run past the end.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// A command of letters, a backslash and one character, or one character.
std::vector<TexToken> lexTex(std::string_view tex) {
    std::vector<TexToken> out;
    std::size_t i = 0;
    while (i < tex.size()) {
        unsigned char c = static_cast<unsigned char>(tex[i]);
        // Blanks make no token, and each digit is a token of its own. So \frac12 has the arguments
        // 1 and 2, and x^23 raises x to 2 and leaves 3 behind it.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // A backslash at the very end falls into the other branch and becomes a token of one byte,
        // which read() sends to character() rather than to command().
        if (c == '\\' && end < tex.size()) {
            if (isAsciiLetter(static_cast<unsigned char>(tex[end]))) {
                while (end < tex.size() && isAsciiLetter(static_cast<unsigned char>(tex[end]))) ++end;
            } else {
                end += utf8Length(static_cast<unsigned char>(tex[end]));
            }
        } else {
            end = i + utf8Length(c);
        }
        end = std::min(end, tex.size());
        out.push_back({tex.substr(i, end - i), i, end});
        i = end;
    }
    return out;
}

// Tells join how a piece meets its neighbours. Words run together, so 1 and 2 give 12; a Command
// is a whole name to be kept apart from names beside it; Fraction and Power may need a "*" after
// them.
enum class Kind { Command, Word, Operator, Fraction, Power, Opening, Closing, Space };

// The two flags mark pieces that continue the name before them, so that what comes next is
// separated from the whole name and a function can still claim a fraction as its argument.
struct Piece {
    Kind kind;
    std::string text;
    bool subscript = false;     // _1 of x_1 or log_2
    bool functionPower = false; // ^2 of sin^2
};

// Declared ahead because the recursion is mutual: convert builds a Reader, and Reader::sub calls
// convert one level deeper for each argument.
std::string convert(std::string_view tex, int depth);

// The signs that end the operand of \lim, \sum and the like in Reader::body. In \sum k = 3 the sum
// takes k alone. Signs not listed, such as \in, do not end it.
bool isRelationToken(std::string_view t) {
    static constexpr std::array<std::string_view, 17> kRelations = {
        "=",    "<",     ">",    "\\le", "\\leq", "\\leqslant", "\\ge", "\\geq",    "\\geqslant",
        "\\ne", "\\neq", "\\lt", "\\gt", "≠",     "≤",          "≥",    "\\approx",
    };
    return isOneOf(t, kRelations);
}

bool isArrowToken(std::string_view t) {
    return t == "\\to" || t == "\\rightarrow" || t == "\\longrightarrow" || t == "→";
}

// Strips a condition of its words and brackets: \text{if } x<0 -> x < 0.
std::string cleanCondition(std::string text) {
    text = trim(text);
    for (std::string_view word : {"if", "when", "for"}) {
        // The word must stand alone, followed by a blank or the end, so a name that merely begins
        // with "if" is left whole. At most one such word is removed.
        if (text.size() >= word.size() && std::equal(word.begin(), word.end(), text.begin()) &&
            (text.size() == word.size() || text[word.size()] == ' ')) {
            text = trim(std::string_view(text).substr(word.size()));
            break;
        }
    }
    // The longer endings come first. "일 때" also ends in "때", and testing the short one first would
    // leave "일" behind.
    for (std::string_view phrase : {"일 때", "일때", "때"}) {
        if (text.size() >= phrase.size() &&
            text.compare(text.size() - phrase.size(), phrase.size(), phrase) == 0) {
            text = trim(std::string_view(text).substr(0, text.size() - phrase.size()));
            break;
        }
    }
    // The outer brackets go only if the first one closes at the last character. In (x > 0)(y > 0)
    // the depth is back at 0 halfway, so wrapsAll turns false and the text stays as it is.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        int depth = 0;
        bool wrapsAll = true;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '(') ++depth;
            else if (text[k] == ')' && --depth == 0 && k + 1 < text.size()) wrapsAll = false;
        }
        if (wrapsAll) text = trim(std::string_view(text).substr(1, text.size() - 2));
    }
    return text;
}

// An empty condition means the default case, which covers rows with no second cell. Only ASCII
// letters are folded to lower case; the Korean phrases are compared unchanged.
bool isDefaultCondition(const std::string& condition) {
    if (condition.empty()) return true;
    std::string lower;
    for (char c : condition) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "otherwise" || lower == "else") return true;
    static constexpr std::array<std::string_view, 8> kKorean = {
        "그 외", "그외", "그 밖", "그밖", "나머지", "기타", "그 외의 경우", "그렇지 않으면",
    };
    return isOneOf(condition, kKorean);
}

// Walks the token list once and turns it into pieces. Throughout, the index i is the next unread
// token: methods taking it by reference advance it themselves, the others return the new index for
// read() to store.
class Reader {
public:
    Reader(std::string_view tex, int depth) : m_tex(tex), m_toks(lexTex(tex)), m_depth(depth) {}

    std::vector<Piece> read();

private:
    // Token indices, half open: first is inside the range, last is one past it.
    struct Range {
        std::size_t first = 0;
        std::size_t last = 0;
    };
    // An empty power means none was written, so d/dx is told apart from d^2/dx^2 by comparing
    // these strings.
    struct Differential {
        std::string variable;
        std::string power;
    };

    std::size_t size() const { return m_toks.size(); }
    // Past the end this gives an empty view, which equals no command or sign. The methods can
    // therefore look several tokens ahead without checking bounds.
    std::string_view tok(std::size_t i) const {
        return i < m_toks.size() ? m_toks[i].text : std::string_view();
    }
    // The source text from the first token to the last, blanks between them included. Empty or
    // out-of-range ranges give empty text, and a last index past the end is clipped.
    std::string_view slice(Range r) const {
        if (r.first >= r.last || r.first >= size()) return {};
        std::size_t last = std::min(r.last, size());
        return m_tex.substr(m_toks[r.first].begin, m_toks[last - 1].end - m_toks[r.first].begin);
    }
    // Adds one to the depth, which is what makes the limit in convert count nested arguments.
    std::string sub(Range r) const { return trim(convert(slice(r), m_depth + 1)); }
    void emit(Kind kind, std::string text) { m_pieces.push_back(Piece{kind, std::move(text)}); }

    std::size_t matching(std::size_t open, std::string_view up, std::string_view down) const;
    Range argument(std::size_t& i) const;
    std::optional<Range> optionalBracket(std::size_t& i) const;
    std::pair<std::string, std::size_t> body(std::size_t i) const;
    bool isVariableToken(std::string_view t) const;
    std::string variableText(std::string_view t) const;
    std::optional<Differential> differential(Range r, bool withVariable) const;
    bool afterFunctionName() const;

    std::size_t integral(std::size_t i);
    std::size_t limit(std::size_t i);
    std::size_t bigOperator(std::string_view name, std::size_t i);
    std::size_t environment(std::size_t i);
    std::string casesText(const std::vector<std::vector<Range>>& rows) const;
    std::size_t fraction(std::size_t i);
    std::size_t root(std::size_t i);
    void superscript(std::size_t& i);
    void subscript(std::size_t& i);
    void delimiter(std::size_t& i, bool opening, bool byDelimiter);
    void command(std::string_view t, std::size_t& i);
    void character(std::string_view t);

    // A view, not a copy: the string passed to the constructor must live as long as the Reader,
    // because the tokens point into it too.
    std::string_view m_tex;
    std::vector<TexToken> m_toks;
    int m_depth;
    // Filled in reading order and moved out at the end of read(), so a Reader is meant to be read
    // once.
    std::vector<Piece> m_pieces;
};

// Expects `open` to stand on an `up` token. A group that is never closed gives size(), so callers
// treat it as running to the end of the input.
std::size_t Reader::matching(std::size_t open, std::string_view up, std::string_view down) const {
    int depth = 0;
    for (std::size_t i = open; i < size(); ++i) {
        if (tok(i) == up) ++depth;
        else if (tok(i) == down && --depth == 0) return i;
    }
    return size();
}

// A braced group's inside, or one token.
Reader::Range Reader::argument(std::size_t& i) const {
    // With no tokens left the range is empty and i stays put, so \frac at the end of the input has
    // two empty arguments.
    if (i >= size()) return {size(), size()};
    if (tok(i) == "{") {
        std::size_t close = matching(i, "{", "}");
        Range r{i + 1, close};
        // Moves past the closing brace, but not past the end if the brace is missing.
        i = std::min(close + 1, size());
        return r;
    }
    Range r{i, i + 1};
    ++i;
    return r;
}

// Brackets inside braces do not count, so \sqrt[{]}]{x} finds the right end. i moves only on
// success; without a closing "]" the "[" is left to be read as the argument.
std::optional<Reader::Range> Reader::optionalBracket(std::size_t& i) const {
    if (tok(i) != "[") return std::nullopt;
    int depth = 0;
    int braces = 0;
    for (std::size_t k = i; k < size(); ++k) {
        std::string_view t = tok(k);
        if (t == "{") ++braces;
        else if (t == "}") --braces;
        else if (braces == 0 && t == "[") ++depth;
        else if (braces == 0 && t == "]" && --depth == 0) {
            Range r{i + 1, k};
            i = k + 1;
            return r;
        }
    }
    return std::nullopt;
}

// What an operator such as \lim applies to: a \left( … \right) group, or
// everything up to a relation or a comma.
std::pair<std::string, std::size_t> Reader::body(std::size_t i) const {
    if (tok(i) == "\\left") {
        std::size_t close = matching(i, "\\left", "\\right");
        // Two tokens are skipped at each end, the command and its delimiter. The brackets
        // themselves are dropped because the caller writes the text inside a call:
        // \lim\left(x+1\right) gives limit(x + 1).
        std::string text = sub({i + 2, close});
        return {text, std::min(close + 2, size())};
    }
    int depth = 0;
    std::size_t j = i;
    for (; j < size(); ++j) {
        std::string_view t = tok(j);
        // Plus and minus do not stop the scan, so \sum k + 1 sums k + 1. Relations and commas
        // inside a group are passed over.
        if (t == "{" || t == "\\left" || t == "(" || t == "[") ++depth;
        else if (t == "}" || t == "\\right" || t == ")" || t == "]") --depth;
        else if (depth == 0 && (isRelationToken(t) || t == ",")) break;
        // A closer without an opener belongs to a group around the operator. Stopping before it
        // leaves it for read(), as in (\lim x), where the ")" must survive.
        if (depth < 0) break;
    }
    return {sub({i, j}), j};
}

// Of the commands only Greek letters count. \pi and \tau do not, since greekCharacter gives
// nothing for names of constants.
bool Reader::isVariableToken(std::string_view t) const {
    if (t.size() > 1 && t[0] == '\\') return greekCharacter(t.substr(1)).has_value();
    std::vector<CodePoint> cps = decodeUtf8(t);
    return cps.size() == 1 && isLetter(cps[0].value);
}

// Call it only after isVariableToken said yes: the Greek lookup is dereferenced without a test.
std::string Reader::variableText(std::string_view t) const {
    if (t.size() > 1 && t[0] == '\\') return std::string(*greekCharacter(t.substr(1)));
    return std::string(t);
}

// d, \mathrm{d}, \differentialD, then (in a denominator) the variable, then
// an optional power: the parts of d^2/dx^2.
std::optional<Reader::Differential> Reader::differential(Range r, bool withVariable) const {
    std::size_t k = r.first;
    bool upright = tok(k) == "\\mathrm" || tok(k) == "\\operatorname";
    if (tok(k) == "\\differentialD" || tok(k) == "d") {
        k += 1;
    } else if (upright && tok(k + 1) == "{" && tok(k + 2) == "d" && tok(k + 3) == "}") {
        k += 4;
    } else if (upright && tok(k + 1) == "d") {
        k += 2;
    } else {
        return std::nullopt;
    }
    Differential d;
    if (withVariable) {
        // In a denominator the variable is required: a bare d below the line is a plain name, not
        // a differential.
        if (k >= r.last || !isVariableToken(tok(k))) return std::nullopt;
        d.variable = variableText(tok(k));
        ++k;
    }
    if (k < r.last && tok(k) == "^") {
        ++k;
        d.power = sub(argument(k));
    }
    // Tokens left over mean the range is more than a differential. The numerator of \frac{dy}{dx}
    // fails here because of its y, and the whole is then written as an ordinary fraction.
    if (k != r.last) return std::nullopt;
    return d;
}

// Whether the last pieces are a function name (with its sub- and
// superscripts): sin, log_2, sin^2.
bool Reader::afterFunctionName() const {
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
        // Blanks, subscripts and function powers are skipped on the way back to the name, so in
        // \log_2^3 the 3 is still seen as a power of log.
        if (it->kind == Kind::Space || it->subscript || it->functionPower) continue;
        return it->kind == Kind::Command && isParenlessFunction(it->text);
    }
    return false;
}

std::vector<Piece> Reader::read() {
    std::size_t i = 0;
    while (i < size()) {
        std::string_view t = tok(i);
        // Advanced before the branches, so every handler finds i on the token after the command.
        ++i;
        if (t == "\\int") {
            i = integral(i);
        } else if (t == "\\lim") {
            i = limit(i);
        } else if (t == "\\sum" || t == "\\prod") {
            i = bigOperator(t.substr(1), i);
        } else if (t == "\\binom" || t == "\\dbinom" || t == "\\tbinom") {
            Range a = argument(i);
            // Two statements rather than two calls in one expression: both move i, and C++ does
            // not fix the order in which function arguments are evaluated.
            Range b = argument(i);
            emit(Kind::Command, "nCr(" + sub(a) + ", " + sub(b) + ")");
        } else if (t == "\\begin") {
            i = environment(i);
        } else if (t == "\\end") {
            // An \end with no \begin before it: its name is skipped so that it does not appear as
            // text.
            argument(i);
        } else if (t == "\\frac" || t == "\\dfrac" || t == "\\tfrac" || t == "\\cfrac") {
            i = fraction(i);
        } else if (t == "\\sqrt") {
            i = root(i);
        } else if (t == "^") {
            superscript(i);
        } else if (t == "_") {
            // The size test leaves a lone backslash to character(). command() relies on it,
            // because it reads the first character after the backslash.
            subscript(i);
        } else if (t.size() > 1 && t[0] == '\\') {
            command(t, i);
        } else {
            character(t);
        }
    }
    // The explicit move is needed because a member, unlike a local variable, would be copied on
    // return.
    return std::move(m_pieces);
}

// \int_a^b f \, dx: the last differential names the variable.
std::size_t Reader::integral(std::size_t i) {
    while (tok(i) == "\\limits" || tok(i) == "\\nolimits") ++i;
    std::optional<std::string> lower, upper;
    // Two rounds accept the limits in either order, each of them once; \int^1_0 and \int_0^1 give
    // the same bounds.
    for (int k = 0; k < 2; ++k) {
        if (tok(i) == "_" && !lower) {
            ++i;
            lower = sub(argument(i));
        } else if (tok(i) == "^" && !upper) {
            ++i;
            upper = sub(argument(i));
        }
    }
    // The differential that closes this integral: the first one at this
    // level that is not taken by an integral inside it. Differentials inside
    // groups (a derivative's \frac{d}{dx}, a bracket, a cases block) belong
    // to what is written there.
    std::size_t dStart = size();
    std::size_t varIndex = size();
    int depth = 0;
    int open = 0;
    for (std::size_t j = i; j < size() && dStart == size(); ++j) {
        std::string_view t = tok(j);
        if (t == "{" || t == "\\left" || t == "\\begin") {
            ++depth;
            continue;
        }
        if (t == "}" || t == "\\right" || t == "\\end") {
            --depth;
            continue;
        }
        if (depth != 0) continue;
        if (t == "\\int") {
            ++open;
            continue;
        }
        bool upright = t == "\\mathrm" || t == "\\operatorname";
        std::size_t v;
        if (t == "\\differentialD") v = j + 1;
        else if (upright && tok(j + 1) == "{" && tok(j + 2) == "d" && tok(j + 3) == "}") v = j + 4;
        else if (upright && tok(j + 1) == "d") v = j + 2;
        else if (t == "d" && j + 2 == size()) v = j + 1;
        else continue;
        if (v >= size() || !isVariableToken(tok(v))) continue;
        // Each inner \int takes the first free differential. In \int\int
        // xy\,\mathrm{d}x\,\mathrm{d}y the second \int raises open to 1, dx lowers it to 0, and dy
        // closes the outer integral. The inner one is resolved when the integrand is converted.
        if (open > 0) {
            --open;
            continue;
        }
        dStart = j;
        varIndex = v;
    }
    // With no differential, all the rest is the integrand and x stands in as the variable; an
    // empty integrand becomes 1.
    if (dStart == size()) {
        std::string all = sub({i, size()});
        emit(Kind::Command, "integrate(" + (all.empty() ? std::string("1") : all) + ", x)");
        return size();
    }
    std::string f = sub({i, dStart});
    // \int dx has nothing before the differential and means the integral of 1.
    if (f.empty()) f = "1";
    std::string text = "integrate(" + f + ", " + variableText(tok(varIndex));
    // Bounds are written only as a pair. \int_0^1 x\,dx gives integrate(x, x, 0, 1).
    if (lower && upper) text += ", " + *lower + ", " + *upper;
    emit(Kind::Command, text + ")");
    return varIndex + 1;
}

std::size_t Reader::limit(std::size_t i) {
    while (tok(i) == "\\limits" || tok(i) == "\\nolimits") ++i;
    std::optional<Range> below;
    if (tok(i) == "_") {
        ++i;
        below = argument(i);
    }
    // The index must already be past the subscript here, or the body would start at "_".
    auto [text, next] = body(i);
    std::optional<std::size_t> arrow;
    if (below) {
        // The first arrow outside inner braces splits the subscript: \lim_{x\to 0} f(x) gives
        // limit(f(x), x, 0). Without one, the call has the body alone.
        int depth = 0;
        for (std::size_t k = below->first; k < below->last; ++k) {
            if (tok(k) == "{") ++depth;
            else if (tok(k) == "}") --depth;
            else if (depth == 0 && isArrowToken(tok(k))) {
                arrow = k;
                break;
            }
        }
    }
    if (arrow) {
        emit(Kind::Command, "limit(" + text + ", " + sub({below->first, *arrow}) + ", " +
                                sub({*arrow + 1, below->last}) + ")");
    } else {
        emit(Kind::Command, "limit(" + text + ")");
    }
    return next;
}

std::size_t Reader::bigOperator(std::string_view name, std::size_t i) {
    while (tok(i) == "\\limits" || tok(i) == "\\nolimits") ++i;
    std::optional<Range> below, above;
    for (int k = 0; k < 2; ++k) {
        if (tok(i) == "_" && !below) {
            ++i;
            below = argument(i);
        } else if (tok(i) == "^" && !above) {
            ++i;
            above = argument(i);
        }
    }
    auto [text, next] = body(i);
    std::optional<std::size_t> equals;
    // The sequence form needs both limits and an "=" in the lower one: \sum_{k=1}^{n} k gives
    // sum(seq(k, k, 1, n)). Otherwise the result is sum(k), and the limits are not written.
    if (below && above) {
        for (std::size_t k = below->first; k < below->last; ++k) {
            if (tok(k) == "=") {
                equals = k;
                break;
            }
        }
    }
    std::string out(name);
    if (equals) {
        out += "(seq(" + text + ", " + sub({below->first, *equals}) + ", " + sub({*equals + 1, below->last}) +
               ", " + sub(*above) + "))";
    } else {
        out += "(" + text + ")";
    }
    emit(Kind::Command, out);
    return next;
}

std::size_t Reader::environment(std::size_t i) {
    // argument moves i past the name. Trailing stars are cut off next, so matrix* is handled like
    // matrix.
    std::string env = trim(slice(argument(i)));
    while (!env.empty() && (env.back() == '*' || env.back() == ' ')) env.pop_back();
    std::size_t endIndex = size();
    int depth = 0;
    // Inner environments are counted, so the \end found is the one that belongs to this \begin. If
    // there is none, endIndex stays at size() and the block runs to the end.
    for (std::size_t j = i; j < size(); ++j) {
        if (tok(j) == "\\begin") {
            ++depth;
        } else if (tok(j) == "\\end") {
            if (depth == 0) {
                endIndex = j;
                break;
            }
            --depth;
        }
    }
    std::size_t after = endIndex;
    if (endIndex < size()) {
        after = endIndex + 1;
        argument(after);
    }
    std::size_t first = i;
    // Skips the column layout of an array, such as {cc}, which would otherwise land in the first
    // cell.
    if (env == "array" && tok(first) == "{") argument(first);

    std::vector<std::vector<Range>> rows(1);
    std::size_t cellStart = first;
    int nest = 0;
    // Runs one step past the last token of the block, with an empty t, so that the last cell is
    // stored although no separator follows it.
    for (std::size_t k = first; k <= endIndex && k <= size(); ++k) {
        std::string_view t = k < endIndex ? tok(k) : std::string_view();
        if (k < endIndex) {
            if (t == "{" || t == "\\begin") ++nest;
            else if (t == "}" || t == "\\end") --nest;
            if (nest > 0 || (t != "&" && t != "\\\\")) continue;
        }
        rows.back().push_back({cellStart, k});
        cellStart = k + 1;
        if (t == "\\\\") rows.emplace_back();
    }

    std::string text;
    // Compared by ending, so dcases is taken as well as cases, and below pmatrix and bmatrix as
    // well as matrix.
    if (env.size() >= 5 && env.compare(env.size() - 5, 5, "cases") == 0) {
        text = casesText(rows);
    } else if (env.size() >= 6 && env.compare(env.size() - 6, 6, "matrix") == 0) {
        text = "[";
        bool firstRow = true;
        for (const auto& row : rows) {
            std::vector<std::string> cells;
            bool blank = true;
            for (Range cell : row) {
                cells.push_back(sub(cell));
                if (!cells.back().empty()) blank = false;
            }
            if (blank) continue;
            if (!firstRow) text += ", ";
            firstRow = false;
            text += "[";
            for (std::size_t c = 0; c < cells.size(); ++c) text += (c > 0 ? ", " : "") + cells[c];
            text += "]";
        }
        text += "]";
    } else {
        // In any other environment the cells of a row run together and rows become a list:
        // x&=1\\y&=2 gives x = 1, y = 2.
        bool firstRow = true;
        for (const auto& row : rows) {
            std::string line;
            for (Range cell : row) {
                std::string s = sub(cell);
                if (s.empty()) continue;
                if (!line.empty()) line += ' ';
                line += s;
            }
            if (line.empty()) continue;
            if (!firstRow) text += ", ";
            firstRow = false;
            text += line;
        }
    }
    emit(Kind::Word, text);
    return after;
}

// Rows value & condition -> {c1: v1, c2: v2, default}.
std::string Reader::casesText(const std::vector<std::vector<Range>>& rows) const {
    std::vector<std::pair<std::string, std::string>> conditional;
    std::optional<std::string> fallback;
    for (const auto& row : rows) {
        if (row.empty()) continue;
        std::string value = sub(row[0]);
        if (value.empty()) continue;
        std::string condition = row.size() > 1 ? cleanCondition(sub(row[1])) : std::string();
        if (isDefaultCondition(condition)) {
            // The first default wins and later ones are ignored.
            if (!fallback) fallback = value;
        } else {
            conditional.emplace_back(condition, value);
        }
    }
    std::string out = "{";
    for (std::size_t k = 0; k < conditional.size(); ++k) {
        if (k > 0) out += ", ";
        out += conditional[k].first + ": " + conditional[k].second;
    }
    // The default goes last wherever its row stood: rows x & x>0 and -x & \text{otherwise} give {x
    // > 0: x, -x}.
    if (fallback) out += (conditional.empty() ? "" : ", ") + *fallback;
    return out + "}";
}

std::size_t Reader::fraction(std::size_t i) {
    Range num = argument(i);
    Range den = argument(i);
    std::optional<Differential> top = differential(num, false);
    std::optional<Differential> bottom = top ? differential(den, true) : std::nullopt;
    // The powers are compared as converted text and must agree. \frac{d^2}{dx^2} f has "2" on both
    // sides and gives diff(f, x, 2); with unequal powers it stays a fraction.
    if (top && bottom && top->power == bottom->power) {
        auto [text, next] = body(i);
        std::string out = "diff(" + text + ", " + bottom->variable;
        if (!bottom->power.empty()) out += ", " + bottom->power;
        emit(Kind::Command, out + ")");
        return next;
    }
    // Each side is bracketed on its own, so \frac{x+1}{2} gives (x + 1)/2 and the division takes
    // in the whole numerator.
    emit(Kind::Fraction, wrapUnlessSimple(sub(num)) + "/" + wrapUnlessSimple(sub(den)));
    return i;
}

std::size_t Reader::root(std::size_t i) {
    std::optional<std::string> index;
    if (std::optional<Range> r = optionalBracket(i)) index = sub(*r);
    std::string arg = sub(argument(i));
    // An empty index and an index of 2 are both the square root; an index n gives root(x, n).
    if (!index || index->empty() || *index == "2") emit(Kind::Command, "sqrt(" + arg + ")");
    else if (*index == "3") emit(Kind::Command, "cbrt(" + arg + ")");
    else emit(Kind::Command, "root(" + arg + ", " + *index + ")");
    return i;
}

void Reader::superscript(std::size_t& i) {
    Range r = argument(i);
    std::size_t primes = 0;
    for (std::size_t k = r.first; k < r.last; ++k)
        if (tok(k) == "\\prime" || tok(k) == "'") ++primes;
    // Applies when every token is a prime, so f^{\prime\prime} gives f''. The test above zero
    // matters because an empty superscript would also have equal counts.
    if (primes > 0 && primes == r.last - r.first) {
        emit(Kind::Word, std::string(primes, '\''));
        return;
    }
    if (r.last == r.first + 1 && tok(r.first) == "\\circ") {
        emit(Kind::Operator, "°");
        return;
    }
    // Has to be asked before the new piece is added, since it looks at the last pieces. After a
    // function the power is a Word, so sin^2 goes on as a name and does not get the "*" that may
    // follow a Power.
    bool function = afterFunctionName();
    Piece p{function ? Kind::Word : Kind::Power, "^" + wrapUnlessSimple(sub(r))};
    p.functionPower = function;
    m_pieces.push_back(std::move(p));
}

// x_{1} -> the name x_1: only letters, digits and underscores are kept.
void Reader::subscript(std::size_t& i) {
    // Filtering comes after conversion, so x_{n+1} first becomes "n + 1" and then loses the blanks
    // and the plus: the name is x_n1.
    std::string converted = sub(argument(i));
    std::string kept;
    for (const CodePoint& cp : decodeUtf8(converted))
        if (isLetter(cp.value) || isDigit(cp.value) || cp.value == '_')
            kept += converted.substr(static_cast<std::size_t>(cp.byteOffset),
                                     static_cast<std::size_t>(cp.byteLength));
    // When nothing is left there is no piece at all, rather than a name ending in a bare
    // underscore.
    if (kept.empty()) return;
    Piece p{Kind::Word, "_" + kept};
    p.subscript = true;
    m_pieces.push_back(std::move(p));
}

// \left( \right) \bigl[ ...: the delimiter's own bracket, or nothing for ".".
void Reader::delimiter(std::size_t& i, bool opening, bool byDelimiter) {
    std::string_view d = tok(i);
    // The delimiter is consumed even when it is not one of those below, so it does not turn up
    // again as a character of its own.
    if (i < size()) ++i;
    char open = 0;
    char close = 0;
    if (d == "(" || d == ")") {
        open = '(';
        close = ')';
    } else if (d == "[" || d == "]" || d == "\\lbrack" || d == "\\rbrack") {
        open = '[';
        close = ']';
    } else if (d == "\\{" || d == "\\}" || d == "\\lbrace" || d == "\\rbrace") {
        open = '{';
        close = '}';
    } else if (d == "|" || d == "\\vert" || d == "\\lvert" || d == "\\rvert" || d == "\\mid") {
        open = close = '|';
    } else {
        return;
    }
    // \big does not say which side it is on, so the delimiter decides. A bar counts as opening
    // here; tidy works out the role of bars from their surroundings.
    if (byDelimiter) opening = !(d == ")" || d == "]" || d == "\\rbrack" || d == "\\}" || d == "\\rbrace");
    // The side decides the sign written, not the sign in the source: \left] gives "[".
    emit(opening ? Kind::Opening : Kind::Closing, std::string(1, opening ? open : close));
}

// Works on the source text instead of converting it, so words and blanks inside \text survive.
// Grouping braces vanish while \{ keeps its brace. After a command, i is set to its last letter
// because the loop adds one more.
std::string unescapeText(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '{' || c == '}') continue;
        if (c != '\\' || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        std::size_t j = i + 1;
        while (j < raw.size() && isAsciiLetter(static_cast<unsigned char>(raw[j]))) ++j;
        std::string_view word = raw.substr(i + 1, j - i - 1);
        if (word == "textbackslash") {
            out += '\\';
            i = j - 1;
        } else if (word == "textasciicircum") {
            out += '^';
            i = j - 1;
        } else if (word == "textasciitilde") {
            out += '~';
            i = j - 1;
        } else if (!word.empty()) {
            i = j - 1; // an unknown command inside text is dropped
        } else {
            out += raw[i + 1];
            ++i;
        }
    }
    return out;
}

// How a symbol's calculator text joins its neighbours: brackets open and
// close, a prime or underscore continues a name, a letter starts a name (π,
// inf, ℏ), anything else is an operator.
Kind textKind(std::string_view text) {
    if (text == "[" || text == "{") return Kind::Opening;
    if (text == "]" || text == "}") return Kind::Closing;
    if (text == "'" || text == "_") return Kind::Word;
    return isLetter(firstCodePoint(text)) ? Kind::Command : Kind::Operator;
}

void Reader::command(std::string_view t, std::size_t& i) {
    static constexpr std::array<std::string_view, 15> kSpaces = {
        "\\:",        "\\,",          "\\;",  "\\ ",       "\\quad",
        "\\qquad",    "\\>",          "\\!",  "\\enspace", "\\thinspace",
        "\\medspace", "\\thickspace", "\\\\", "\\space",   "\\nobreakspace",
    };
    static constexpr std::array<std::string_view, 5> kUpright = {
        "\\operatorname", "\\mathrm", "\\mathbf", "\\mathsf", "\\mathit",
    };
    static constexpr std::array<std::string_view, 6> kText = {
        "\\text", "\\textrm", "\\textit", "\\textbf", "\\textup", "\\mbox",
    };
    if (isOneOf(t, kSpaces)) {
        // Row breaks outside an environment and the negative space \! count as blanks too; join
        // merges runs of them.
        emit(Kind::Space, " ");
        return;
    }
    if (t == "\\left" || t == "\\bigl" || t == "\\Bigl" || t == "\\biggl" || t == "\\Biggl") {
        delimiter(i, true, false);
        return;
    }
    if (t == "\\right" || t == "\\bigr" || t == "\\Bigr" || t == "\\biggr" || t == "\\Biggr") {
        delimiter(i, false, false);
        return;
    }
    if (t == "\\big" || t == "\\Big" || t == "\\bigg" || t == "\\Bigg") {
        delimiter(i, true, true);
        return;
    }
    if (isOneOf(t, kUpright)) {
        if (t == "\\operatorname" && tok(i) == "*") ++i;
        std::string converted = sub(argument(i));
        // Blanks are removed so that the letters form one name, which join can then look up as a
        // function.
        converted.erase(std::remove(converted.begin(), converted.end(), ' '), converted.end());
        // \mathit is a Word and runs together with its neighbours like typed letters; the other
        // faces give a name that is kept apart.
        if (!converted.empty()) emit(t == "\\mathit" ? Kind::Word : Kind::Command, converted);
        return;
    }
    if (isOneOf(t, kText)) {
        std::string raw = unescapeText(slice(argument(i)));
        // Blank text such as \text{ } is spacing and not an empty name.
        if (trim(raw).empty()) emit(Kind::Space, " ");
        else emit(Kind::Command, raw);
        return;
    }
    std::string_view name = t.substr(1);
    // The table comes before the fallbacks below, so \pi gives pi. An entry whose use is None
    // drops through and is written under its own name.
    if (const TexSymbol* s = findTexSymbol(name); s && s->use != SymbolText::None)
        return emit(textKind(s->text), std::string(s->text));
    // A letter without a blackboard character is written as the plain letter.
    if (t == "\\mathbb" || t == "\\Bbb") {
        std::string letter = trim(slice(argument(i)));
        std::optional<std::string_view> ch = blackboardCharacter(letter);
        return emit(Kind::Command, ch ? std::string(*ch) : letter);
    }
    if (isAccentFunction(name)) return emit(Kind::Command, std::string(name) + "(" + sub(argument(i)) + ")");
    // What is left of the lettered commands reads as its own name, \sin as sin.
    if (isAsciiLetter(static_cast<unsigned char>(name.front())))
        return emit(Kind::Command, std::string(name));
    // \& \# \$ and other escaped characters stand for themselves.
    emit(Kind::Operator, std::string(name));
}

void Reader::character(std::string_view t) {
    // Loose braces only group, so their contents are read in place: {x}y is the same as xy.
    if (t == "{" || t == "}") return;
    if (t == "(" || t == "[") return emit(Kind::Opening, std::string(t));
    if (t == ")" || t == "]") return emit(Kind::Closing, std::string(t));
    if (t == "°") return emit(Kind::Operator, "°");
    if (t == "~") return emit(Kind::Space, " ");
    // From here to the ≥ line, typographic signs are turned into the calculator's ASCII operators,
    // so a pasted "−" subtracts just as "-" does.
    if (t == "−" || t == "–") return emit(Kind::Operator, "-");
    if (t == "×" || t == "·" || t == "⋅") return emit(Kind::Operator, "*");
    if (t == "÷") return emit(Kind::Operator, "/");
    if (t == "≤") return emit(Kind::Operator, "<=");
    if (t == "≥") return emit(Kind::Operator, ">=");
    char32_t c = firstCodePoint(t);
    if (isLetter(c) || isDigit(c) || c == '.' || c == '\'') return emit(Kind::Word, std::string(t));
    emit(Kind::Operator, std::string(t));
}

// A value's last character other than a letter or digit: x°, (a), 3!.
bool isValueEnd(char32_t c) { return c == ')' || c == ']' || c == '}' || c == '!' || c == U'°'; }

// Whether the text ends in a number rather than in a name such as x2.
bool endsWithNumber(const std::string& text) {
    // Walks back over the last run of name characters and looks at where it starts. "1/2" ends in
    // the run "2", a number; "x2" is a run starting with x, so it is a name.
    std::vector<CodePoint> cps = decodeUtf8(text);
    std::size_t k = cps.size();
    while (k > 0 && (isLetter(cps[k - 1].value) || isDigit(cps[k - 1].value) || cps[k - 1].value == '_' ||
                     cps[k - 1].value == '.' || cps[k - 1].value == '\''))
        --k;
    return k < cps.size() && (isDigit(cps[k].value) || cps[k].value == '.') && isDigit(cps.back().value);
}

bool endsWithOperand(const std::string& text) {
    if (text.empty()) return false;
    char32_t c = lastCodePoint(text);
    return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '\'';
}

// Joins the pieces, putting in the "*" or space the grammar needs between
// two of them: 2 and sin give 2sin, x and \sin give x sin, 1/2 and x give
// 1/2x, and a fraction after a function name becomes its argument.
std::string join(const std::vector<Piece>& pieces) {
    std::string text;
    Kind prevKind = Kind::Space;
    bool prevSubscript = false;
    bool prevFunctionPower = false;
    // True while the text ends in a function name, its subscript and power included, so that a
    // fraction coming next can become its argument.
    bool functionHead = false;
    for (const Piece& p : pieces) {
        if (p.kind == Kind::Space) {
            // Runs of blanks shrink to one. functionHead is left alone here, so \sin\,\frac{x}{2}
            // still gives sin(x/2).
            if (!text.empty() && text.back() != ' ') text += ' ';
            prevKind = Kind::Space;
            prevSubscript = prevFunctionPower = false;
            continue;
        }
        if (p.kind == Kind::Fraction && functionHead) {
            // \sin\frac{x}{2} is sin(x/2), not sin*x/2.
            while (!text.empty() && text.back() == ' ') text.pop_back();
            text += "(" + p.text + ")";
            prevKind = Kind::Closing;
            prevSubscript = prevFunctionPower = functionHead = false;
            continue;
        }
        if (p.kind == Kind::Fraction && p.text.front() == '(') {
            // The brackets of a numerator are not a call's: x (a + b)/c must
            // not read back as the call x(a + b) divided by c.
            std::size_t end = text.find_last_not_of(' ');
            // Cutting the blanks makes the text end in an operand again, which leads to the "*"
            // further down. x\,\frac{a+b}{c} therefore gives x*(a + b)/c.
            if (end != std::string::npos && endsWithOperand(text.substr(0, end + 1))) text.resize(end + 1);
        }
        // Text that ends in a blank is not an operand end, so the rules in this branch add nothing
        // where a blank already separates the pieces.
        if (!p.text.empty() && endsWithOperand(text)) {
            char32_t last = lastCodePoint(text);
            char32_t first = firstCodePoint(p.text);
            bool startsWord = isLetter(first) || isDigit(first);
            bool decided = false;
            // After a number a plain letter may follow directly: 1/2 and x give 1/2x. An e needs
            // the "*", because 2e could start an exponent, and so do a digit and "(". After a name
            // any letter or digit needs it: x/y and z give x/y*z.
            if (p.kind == Kind::Fraction || prevKind == Kind::Fraction || prevKind == Kind::Power) {
                // After a name (x, a_1, f') a letter or digit would lengthen the name.
                if ((!endsWithNumber(text) &&
                     (isLetter(last) || isDigit(last) || last == '_' || last == '\'') && startsWord) ||
                    (isDigit(last) && (isDigit(first) || first == '.' || first == 'e' || first == 'E')) ||
                    first == '(') {
                    text += '*';
                    decided = true;
                }
            }
            if (!decided && startsWord &&
                (p.kind == Kind::Command || prevKind == Kind::Command || prevFunctionPower)) {
                // 2 and sin give 2sin, but x2 and sin give x2 sin, not the name x2sin.
                if (!(endsWithNumber(text) && !isDigit(first))) text += ' ';
                // Set even when no blank was written, so that 2sin stays as it is.
                decided = true;
            }
            if (!decided && startsWord && prevSubscript) {
                // x_{1}y is x_1 times y, not the name x_1y; x_{1}2 is x_1*2.
                text += isDigit(first) ? '*' : ' ';
                decided = true;
            }
            // Digits typed in a row arrive as Words and must run together into one number, hence
            // the exception for them.
            if (!decided && isDigit(first) && isDigit(last) && prevKind != Kind::Word) text += '*';
        } else if (p.kind == Kind::Fraction && !text.empty() &&
                   (prevKind == Kind::Closing || prevKind == Kind::Fraction || prevKind == Kind::Power ||
                    isValueEnd(lastCodePoint(text)))) {
            // (a)2/3 or x°2/3 would not read as a product.
            text += '*';
        }
        text += p.text;
        // Only a subscript or function power keeps the state alive, so \log_2\frac{x}{3} gives
        // log_2(x/3), while any other piece after the name ends it.
        if (p.kind == Kind::Command) functionHead = isParenlessFunction(p.text);
        else if (!(functionHead && (p.subscript || p.functionPower))) functionHead = false;
        prevKind = p.kind;
        prevSubscript = p.subscript;
        prevFunctionPower = p.functionPower;
    }
    return text;
}

// Characters after which a plus or minus is binary and a bar may close. The bar itself is not
// listed, since its role depends on the flags in TidyChar.
bool isOperandChar(char32_t c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == ')' || c == ']' || c == '}' ||
           c == '!' || c == '\'' || c == U'°';
}

// An opening and a closing bar are the same character, so the flags carry the role found in the
// first pass of tidy over to the second.
struct TidyChar {
    char32_t c;
    bool openBar = false;
    bool closeBar = false;
};

// Spacing as the calculator prints it: x = 1, f(x, y), a - b, |x|.
std::string tidy(std::string_view text) {
    // The first pass puts blanks around operators freely. The second reduces runs to one blank and
    // drops those at either end, after an opener and before a closer.
    std::vector<CodePoint> in = decodeUtf8(text);
    std::vector<TidyChar> out;
    int openBars = 0;
    auto lastNonSpace = [&out]() -> const TidyChar* {
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            if (it->c != ' ') return &*it;
        return nullptr;
    };
    auto operandBefore = [&]() {
        // The pointer leads into `out` and would dangle once something is added, so it is used
        // here at once and not kept.
        const TidyChar* prev = lastNonSpace();
        // A closing bar ends a value and an opening one does not, so |x|-1 gives |x| - 1 while
        // |-x| keeps its sign tight.
        return prev && (prev->closeBar || (prev->c != '|' && isOperandChar(prev->c)));
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i].value;
        char32_t following = i + 1 < in.size() ? in[i + 1].value : 0;
        // Tested before the single signs, or "<=" would be split into "< =".
        if ((c == '<' || c == '>') && following == '=') {
            out.push_back({' '});
            out.push_back({c});
            out.push_back({'='});
            out.push_back({' '});
            ++i;
        } else if (c == '=' || c == '<' || c == '>' || c == U'≠' || isRelationSymbol(c)) {
            out.push_back({' '});
            out.push_back({c});
            out.push_back({' '});
        } else if (c == ',' || c == ';') {
            while (!out.empty() && out.back().c == ' ') out.pop_back();
            out.push_back({c});
            out.push_back({' '});
        } else if (c == ':') {
            out.push_back({c});
            out.push_back({' '});
        } else if (c == '+' || c == '-') {
            // The minus of 1e-3 belongs to the number: the e before it follows a digit. The one in
            // x^-1 belongs to the exponent. Neither gets blanks.
            bool exponentMarker = out.size() >= 2 && (out.back().c == 'e' || out.back().c == 'E') &&
                                  isAsciiDigit(out[out.size() - 2].c);
            bool caret = !out.empty() && out.back().c == '^';
            if (operandBefore() && !exponentMarker && !caret) {
                out.push_back({' '});
                out.push_back({c});
                out.push_back({' '});
            } else {
                out.push_back({c});
            }
        } else if (c == '|') {
            TidyChar bar{c};
            // A bar closes only if one is open and a value stands before it. In ||x|-1| the second
            // bar has no value before it and opens, the third follows x and closes, and the last
            // follows 1 and closes.
            if (openBars > 0 && operandBefore()) {
                bar.closeBar = true;
                --openBars;
            } else {
                bar.openBar = true;
                ++openBars;
            }
            out.push_back(bar);
        } else {
            out.push_back({c});
        }
    }
    std::string result;
    // Starting as if after an opener is what drops leading blanks. A blank at the end stays
    // pending and is not written.
    bool afterOpener = true;
    bool pendingSpace = false;
    for (const TidyChar& t : out) {
        if (t.c == ' ') {
            pendingSpace = !afterOpener;
            continue;
        }
        bool closer = t.c == ')' || t.c == ']' || t.c == '}' || t.closeBar;
        if (pendingSpace && !closer) result += ' ';
        pendingSpace = false;
        result += encodeUtf8(t.c);
        afterOpener = t.c == '(' || t.c == '[' || t.c == '{' || t.openBar;
    }
    return result;
}

// value*(x > 0) -> value (x > 0): a bracketed condition after a value is a
// case, which an explicit "*" would turn into a product.
std::string keepCasesAfterValues(std::string text) {
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
        // Scanning bytes is enough, because in UTF-8 the bytes of a longer character are never
        // ASCII ones.
        if (text[k] != '*' || text[k + 1] != '(') continue;
        int depth = 0;
        for (std::size_t j = k + 1; j < text.size(); ++j) {
            char c = text[j];
            if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if (c == ')' || c == ']' || c == '}') {
                // The bracket closed without a comparison, so it is an ordinary factor and the "*"
                // stays: 2*(x + 1).
                if (--depth == 0) break;
            } else if (depth == 1) {
                std::string_view rest = std::string_view(text).substr(j);
                if (c == '<' || c == '>' || c == '=' || rest.rfind("≠", 0) == 0 || rest.rfind("≤", 0) == 0 ||
                    rest.rfind("≥", 0) == 0) {
                    // One character replaces another, so the length and the positions of both
                    // loops stay valid.
                    text[k] = ' ';
                    break;
                }
            }
        }
    }
    return text;
}

std::string convert(std::string_view tex, int depth) {
    // Text beyond the limit turns into nothing, and the levels above it are still written.
    if (depth > kMaxDepth) return {};
    // Kept in a named variable because the Reader and its tokens hold views into it until read()
    // returns.
    std::string clean = removePlaceholders(tex);
    std::vector<Piece> pieces = Reader(clean, depth).read();
    return keepCasesAfterValues(tidy(join(pieces)));
}

} // namespace

std::string texToText(std::string_view tex) { return trim(convert(tex, 0)); }

} // namespace engine
