// Shape lines rewritten by drags: the coordinate literals found by a small
// hand scanner (no regex, byte offsets kept exact for UTF-8 minus signs) and
// the capital names a shape borrows from point lines.
#include "graph/interaction/shape_edit.h"

#include "graph/export/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace graph {

namespace {

constexpr std::string_view kUnicodeMinus = "\u2212";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiWord(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || isUpper(c) || c == '_'; }

void skipSpaces(std::string_view s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// A number at s[i]: optional "-" or "−", digits with an optional decimal
// point, an optional exponent. Advances i past it on success.
std::optional<double> scanNumber(std::string_view s, std::size_t& i) {
    std::size_t p = i;
    bool negative = false;
    if (p < s.size() && s[p] == '-') {
        negative = true;
        ++p;
    } else if (s.substr(p, kUnicodeMinus.size()) == kUnicodeMinus) {
        negative = true;
        p += kUnicodeMinus.size();
    }
    std::size_t bodyStart = p;
    std::size_t intDigits = 0, fracDigits = 0;
    while (p < s.size() && isDigit(s[p])) ++p, ++intDigits;
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && isDigit(s[p])) ++p, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
        std::size_t expStart = q;
        while (q < s.size() && isDigit(s[q])) ++q;
        if (q > expStart) p = q;
    }
    // from_chars rejects a leading '+' in the exponent and a bare leading
    // '.', so hand it a normalised copy; it ignores the C locale either way.
    std::string body;
    if (intDigits == 0) body += '0';
    for (std::size_t k = bodyStart; k < p; ++k)
        if (s[k] != '+') body += s[k];
    double v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec != std::errc{} || end != body.data() + body.size()) {
        if (ec != std::errc::result_out_of_range) return std::nullopt;
        v = HUGE_VAL; // an exponent too big for a double still is a literal
    }
    i = p;
    return negative ? -v : v;
}

std::optional<CoordinateLiteral> literalAt(std::string_view s, std::size_t begin) {
    std::size_t i = begin + 1;
    skipSpaces(s, i);
    auto x = scanNumber(s, i);
    if (!x) return std::nullopt;
    skipSpaces(s, i);
    if (i >= s.size() || s[i] != ',') return std::nullopt;
    ++i;
    skipSpaces(s, i);
    auto y = scanNumber(s, i);
    if (!y) return std::nullopt;
    skipSpaces(s, i);
    if (i >= s.size() || s[i] != ')') return std::nullopt;
    return CoordinateLiteral{begin, i + 1, *x, *y};
}

std::string literalText(double x, double y) { return "(" + movedNumber(x) + ", " + movedNumber(y) + ")"; }

// Letters of the Latin and Greek blocks join a word as ASCII letters do
// (θA is one word); symbols such as −, · and ≤ do not (−A is a name).
bool isWordCodePoint(std::uint32_t cp) {
    if (cp < 0x80) return isAsciiWord(static_cast<char>(cp));
    return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x370 && cp <= 0x3FF);
}

// The code point of a two-byte sequence starting at `start`, or 0 for any
// other length (every word character beyond ASCII here takes two bytes).
std::uint32_t twoByteCodePoint(std::string_view s, std::size_t start) {
    unsigned char lead = static_cast<unsigned char>(s[start]);
    if ((lead & 0xE0) != 0xC0 || start + 1 >= s.size()) return 0;
    unsigned char next = static_cast<unsigned char>(s[start + 1]);
    if ((next & 0xC0) != 0x80) return 0;
    return ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
}

bool wordBefore(std::string_view s, std::size_t i) {
    if (i == 0) return false;
    unsigned char c = static_cast<unsigned char>(s[i - 1]);
    if (c < 0x80) return isAsciiWord(static_cast<char>(c));
    std::size_t start = i - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    return i - start == 2 && isWordCodePoint(twoByteCodePoint(s, start));
}

bool wordAt(std::string_view s, std::size_t i) {
    if (i >= s.size()) return false;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return isAsciiWord(static_cast<char>(c));
    return isWordCodePoint(twoByteCodePoint(s, i));
}

// A name at s[i] (a capital letter, optionally "_" and a subscript of
// letters and digits or a braced one); its end, or nothing.
std::optional<std::size_t> nameEnd(std::string_view s, std::size_t i) {
    if (i >= s.size() || !isUpper(s[i])) return std::nullopt;
    std::size_t p = i + 1;
    if (p < s.size() && s[p] == '_') {
        std::size_t q = p + 1;
        if (q < s.size() && s[q] == '{') {
            std::size_t close = s.find('}', q + 1);
            if (close == std::string_view::npos || close == q + 1) return std::nullopt;
            p = close + 1;
        } else {
            std::size_t start = q;
            while (q < s.size() && (isDigit(s[q]) || (s[q] >= 'a' && s[q] <= 'z') || isUpper(s[q]))) ++q;
            if (q == start) return std::nullopt;
            p = q;
        }
    }
    return p;
}

// The name a line defines: optional "let " or "const ", an identifier, "=".
std::string definedName(std::string_view s) {
    std::size_t i = 0;
    skipSpaces(s, i);
    for (std::string_view keyword : {std::string_view("let "), std::string_view("const ")}) {
        if (s.substr(i, keyword.size()) == keyword) {
            i += keyword.size();
            skipSpaces(s, i);
            break;
        }
    }
    std::size_t start = i;
    if (i >= s.size() || !(std::isalpha(static_cast<unsigned char>(s[i])))) return {};
    while (i < s.size() && (isAsciiWord(s[i]) || s[i] == '{' || s[i] == '}')) ++i;
    std::string name(s.substr(start, i - start));
    skipSpaces(s, i);
    if (i >= s.size() || s[i] != '=' || (i + 1 < s.size() && s[i + 1] == '=')) return {};
    return name;
}

// The part of the line after its own "NAME =", if it has one.
std::string_view expressionPart(std::string_view s) {
    if (!definedName(s).empty()) s = s.substr(s.find('=') + 1);
    std::size_t i = 0;
    skipSpaces(s, i);
    return s.substr(i);
}

std::string withoutBraces(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '{' && c != '}') out += c;
    return out;
}

const engine::PointGraph* draggablePoint(const engine::Graphables& graphables, const std::string& name) {
    std::string bare = withoutBraces(name);
    for (const auto& g : graphables) {
        const auto* p = g.as<engine::PointGraph>();
        if (!p || !p->drag || g.label.empty()) continue;
        if (g.label == name || withoutBraces(g.label) == bare) return p;
    }
    return nullptr;
}

} // namespace

std::vector<CoordinateLiteral> coordinateLiterals(std::string_view source) {
    std::vector<CoordinateLiteral> out;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '(') continue;
        if (auto lit = literalAt(source, i)) {
            out.push_back(*lit);
            i = lit->end - 1;
        }
    }
    return out;
}

std::string movedNumber(double v) {
    double r = std::round(v);
    if (std::fabs(v - r) <= 1e-9) return roundedText(r, 0);
    return roundedText(v, 4);
}

std::string moveLiterals(std::string_view source, double dx, double dy) {
    std::string out;
    std::size_t at = 0;
    for (const auto& lit : coordinateLiterals(source)) {
        out.append(source.substr(at, lit.begin - at));
        out += literalText(lit.x + dx, lit.y + dy);
        at = lit.end;
    }
    out.append(source.substr(at));
    return out;
}

std::string setLiteral(std::string_view source, std::size_t index, double x, double y) {
    auto literals = coordinateLiterals(source);
    if (index >= literals.size()) return std::string(source);
    const auto& lit = literals[index];
    std::string out(source.substr(0, lit.begin));
    out += literalText(x, y);
    out.append(source.substr(lit.end));
    return out;
}

std::vector<std::string> namesUsed(std::string_view source) {
    std::string own = definedName(source);
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < source.size()) {
        if (!isUpper(source[i]) || wordBefore(source, i)) {
            ++i;
            continue;
        }
        auto end = nameEnd(source, i);
        if (!end || wordAt(source, *end) || (*end < source.size() && source[*end] == '(')) {
            // Skip the rest of this word so its inner capitals do not count.
            while (i < source.size() && isAsciiWord(source[i])) ++i;
            if (i < source.size() && !isAsciiWord(source[i])) ++i;
            continue;
        }
        std::string name(source.substr(i, *end - i));
        if (name != own && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        i = *end;
    }
    return out;
}

std::vector<ShapeKnob> shapeKnobs(std::string_view source, const engine::Graphables& graphables) {
    std::vector<ShapeKnob> knobs;
    auto literals = coordinateLiterals(source);
    bool bezier = expressionPart(source).substr(0, 7) == "bezier(" && literals.size() >= 4;
    for (std::size_t i = 0; i < literals.size(); ++i) {
        ShapeKnob k;
        k.at = {literals[i].x, literals[i].y};
        k.literal = i;
        if (bezier && i % 3 != 0) {
            k.radius = 4;
            std::size_t anchor = i % 3 == 1 ? i - 1 : i + 1;
            if (anchor < literals.size()) k.armTo = WorldPoint{literals[anchor].x, literals[anchor].y};
        }
        knobs.push_back(k);
    }
    for (const auto& name : namesUsed(source)) {
        if (const auto* p = draggablePoint(graphables, name)) {
            ShapeKnob k;
            k.at = {p->x, p->y};
            k.name = name;
            knobs.push_back(k);
        }
    }
    return knobs;
}

bool isDraggableShape(std::string_view source, const engine::Graphables& graphables) {
    if (!coordinateLiterals(source).empty()) return true;
    for (const auto& name : namesUsed(source))
        if (draggablePoint(graphables, name)) return true;
    return false;
}

} // namespace graph
