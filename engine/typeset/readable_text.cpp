// The readable forms work on code points (superscripts, ∫, √ are not
// ASCII) with plain text rules; they never parse, so any text goes through.
#include "engine/typeset/readable_text.h"

#include "engine/syntax/utf8.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Rewrites calculator text into short readable notation, and turns a few readable characters back,
// working on UTF-32 strings so that one element is one code point. prettyGuide applies its
// rewrites in a fixed order, calls, powers, words, brackets and then stars, because earlier steps
// rely on characters that later ones remove. plainGuide is a single pass from left to right and
// undoes only part of that. Helpers return no value when a character has no small form, and the
// callers then keep the text or write the bound out.
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isLetterOrDigit(char32_t c) { return isAsciiDigit(c) || isUnicodeLetter(c) || isAsciiLetter(c); }
bool continuesIdentifier(char32_t c) { return isLetterOrDigit(c) || c == '_'; }

std::optional<char32_t> superscriptOf(char32_t c) {
    // The index is c - '0', so the digits must stay in order from 0 to 9.
    static constexpr char32_t kDigits[] = U"⁰¹²³⁴⁵⁶⁷⁸⁹";
    if (isAsciiDigit(c)) return kDigits[c - '0'];
    switch (c) {
    case '-': return U'⁻';
    case '+': return U'⁺';
    case 'n': return U'ⁿ';
    case 'a': return U'ᵃ';
    case 'b': return U'ᵇ';
    case 'x': return U'ˣ';
    default: return std::nullopt;
    }
}

std::optional<char32_t> subscriptOf(char32_t c) {
    static constexpr char32_t kDigits[] = U"₀₁₂₃₄₅₆₇₈₉";
    if (isAsciiDigit(c)) return kDigits[c - '0'];
    switch (c) {
    case '-': return U'₋';
    case '+': return U'₊';
    case 'a': return U'ₐ';
    case 'x': return U'ₓ';
    default: return std::nullopt;
    }
}

// ¹, ² and ³ lie apart from ⁴ to ⁹ in Unicode, so they are tested one by one; the range covers
// only the rest. Signs such as ⁻ are not accepted.
bool isSuperscriptDigitOrN(char32_t c) {
    return c == U'ⁿ' || c == U'¹' || c == U'²' || c == U'³' || c == U'⁰' || (c >= U'⁴' && c <= U'⁹');
}

// Every character mapped, or nothing when one has no small form.
std::optional<std::u32string> mapAll(const std::u32string& s, std::optional<char32_t> (*map)(char32_t)) {
    // An empty string has no small form, so x^() stays as typed instead of losing its exponent
    // mark.
    if (s.empty()) return std::nullopt;
    std::u32string out;
    for (char32_t c : s) {
        std::optional<char32_t> m = map(c);
        if (!m) return std::nullopt;
        out += *m;
    }
    return out;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    for (const CodePoint& cp : decodeUtf8(text)) out += cp.value;
    return out;
}

std::string encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += encodeUtf8(c);
    return out;
}

std::u32string trimmed(const std::u32string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isUnicodeSpace(s[b])) ++b;
    while (e > b && isUnicodeSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::size_t matchingParen(const std::u32string& s, std::size_t open) {
    // open must be the index of the opening bracket itself, which brings depth to 1. For f(a(b))
    // and open 1 the result is 6, the last bracket; npos means the text ends before the bracket is
    // closed.
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0) return i;
    }
    return std::u32string::npos;
}

std::vector<std::u32string> splitArguments(const std::u32string& s) {
    // Starting with one part means that empty text gives one empty argument, not none, so sqrt()
    // reaches its builder with a size of 1 and becomes √().
    std::vector<std::u32string> out(1);
    int depth = 0;
    for (char32_t c : s) {
        // Commas inside any kind of bracket belong to an inner call or list: max(a, b), c splits
        // into two parts, not three.
        if (c == '(' || c == '[' || c == '{') ++depth;
        else if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    for (auto& a : out) a = trimmed(a);
    return out;
}

// Replaces each call name(…) whose arguments the builder accepts, innermost
// (rightmost) first so nested calls are rewritten before their callers.
template <class Build> void rewriteCalls(std::u32string& text, const std::u32string& name, Build build) {
    std::u32string head = name + U"(";
    std::size_t from = text.size();
    while (from > 0) {
        // Each search begins to the left of the last match, so from shrinks every round and the
        // loop ends even when a replacement contains the name again.
        std::size_t pos = text.rfind(head, from - 1);
        if (pos == std::u32string::npos) return;
        from = pos;
        // A match that is only the end of a longer name is not a call of this function.
        if (pos > 0 && continuesIdentifier(text[pos - 1])) continue;
        std::size_t open = pos + name.size();
        std::size_t close = matchingParen(text, open);
        if (close == std::u32string::npos) continue;
        std::optional<std::u32string> replacement =
            build(splitArguments(text.substr(open + 1, close - open - 1)));
        if (replacement) text.replace(pos, close + 1 - pos, *replacement);
    }
}

void replaceWord(std::u32string& text, const std::u32string& word, const std::u32string& by) {
    std::size_t pos = 0;
    while ((pos = text.find(word, pos)) != std::u32string::npos) {
        std::size_t end = pos + word.size();
        // A digit or underscore also continues a word, so pi is replaced in 2*pi but not in 2pi or
        // pi_1.
        bool alone = (pos == 0 || !continuesIdentifier(text[pos - 1])) &&
                     (end >= text.size() || !continuesIdentifier(text[end]));
        if (alone) {
            text.replace(pos, word.size(), by);
            pos += by.size();
        } else {
            pos = end;
        }
    }
}

void superscriptPowers(std::u32string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '^') continue;
        char32_t next = text[i + 1];
        if (next == '(') {
            // This finds the first closing bracket, not the matching one. That is enough, since an
            // inner opening bracket fails the plain test below and leaves the power as it is.
            std::size_t close = text.find(')', i + 2);
            if (close == std::u32string::npos) continue;
            std::u32string inner = text.substr(i + 2, close - i - 2);
            bool plain = std::all_of(inner.begin(), inner.end(), [](char32_t c) {
                return isAsciiDigit(c) || c == 'n' || c == '+' || c == '-';
            });
            if (!plain) continue;
            if (std::optional<std::u32string> sup = mapAll(inner, superscriptOf))
                text.replace(i, close + 1 - i, *sup);
        } else if (isAsciiDigit(next)) {
            std::size_t end = i + 1;
            while (end < text.size() && isAsciiDigit(text[end])) ++end;
            // The run holds at least one digit and every digit has a superscript, so mapAll has a
            // value here: x^12 becomes x¹².
            text.replace(i, end - i, *mapAll(text.substr(i + 1, end - i - 1), superscriptOf));
        } else if (next == 'n' && (i + 2 >= text.size() || !continuesIdentifier(text[i + 2]))) {
            // Only a lone n is raised; in x^nk the exponent is a longer name and stays written
            // out.
            text.replace(i, 2, U"ⁿ");
        }
    }
}

// (x) -> x and (x²) -> x², but f(x) and 2(x) keep their brackets.
void dropWordBrackets(std::u32string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '(' || (i > 0 && isLetterOrDigit(text[i - 1]))) continue;
        std::size_t k = i + 1;
        while (k < text.size() && isLetterOrDigit(text[k])) ++k;
        if (k == i + 1) continue;
        while (k < text.size() && isSuperscriptDigitOrN(text[k])) ++k;
        if (k >= text.size() || text[k] != ')') continue;
        // The closing bracket goes first, because erasing the opening one would shift k.
        text.erase(k, 1);
        text.erase(i, 1);
    }
}

} // namespace

std::string prettyGuide(std::string_view input) {
    std::u32string text = trimmed(decode(input));
    rewriteCalls(text, U"integrate",
                 [](const std::vector<std::u32string>& a) -> std::optional<std::u32string> {
                     if (a.size() < 2) return std::nullopt;
                     std::u32string out = U"∫";
                     if (a.size() >= 4) {
                         // The arguments are integrand, variable, lower and upper bound. A bound
                         // is mapped as a whole or not at all: -1 becomes ₋₁, but pi has no
                         // subscript p and is written _pi.
                         std::optional<std::u32string> lower = mapAll(a[2], subscriptOf);
                         std::optional<std::u32string> upper = mapAll(a[3], superscriptOf);
                         out += lower ? *lower : U"_" + a[2];
                         out += upper ? *upper : U"^" + a[3];
                         // ^pi x, not ^pix: a written-out bound must not run into the integrand.
                         if (!upper && !a[0].empty() && isLetterOrDigit(a[0].front())) out += ' ';
                     }
                     return out + a[0] + U" d" + a[1];
                 });
    // The bracket is part of the searched head, so lim( does not match inside limit(. The result
    // has a space after lim, which keeps the second pass from matching what the first one wrote.
    for (const char32_t* name : {U"limit", U"lim"}) {
        rewriteCalls(text, name, [](const std::vector<std::u32string>& a) -> std::optional<std::u32string> {
            if (a.size() < 3) return std::nullopt;
            return U"lim " + a[1] + U"→" + a[2] + U" " + a[0];
        });
    }
    rewriteCalls(text, U"sqrt", [](const std::vector<std::u32string>& a) -> std::optional<std::u32string> {
        std::u32string r;
        for (std::size_t k = 0; k < a.size(); ++k) r += (k > 0 ? U", " : U"") + a[k];
        // √ is in the set so that nested roots need no brackets: sqrt(sqrt(x)) has its inner call
        // rewritten first and ends as √√x. A space or a sign, as in x + 1, keeps them.
        bool bare = !r.empty() && std::all_of(r.begin(), r.end(), [](char32_t c) {
            return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == U'π' || c == U'√';
        });
        return bare ? U"√" + r : U"√(" + r + U")";
    });
    // Powers must come before the brackets are dropped: (x^2) first becomes (x²) and then x²,
    // whereas the ^ would stop the word scan.
    superscriptPowers(text);
    replaceWord(text, U"pi", U"π");
    replaceWord(text, U"theta", U"θ");
    for (const char32_t* word : {U"infinity", U"inf", U"oo"}) replaceWord(text, word, U"∞");
    dropWordBrackets(text);
    // The stars go last because they separate words until then: 2*pi needs its star for pi to
    // stand alone, and ends as 2π.
    text.erase(std::remove(text.begin(), text.end(), U'*'), text.end());
    return encode(text);
}

std::string plainGuide(std::string_view input) {
    std::u32string text = decode(input);
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'−') {
            out += '-';
        } else if (c == U'π') {
            out += U"pi";
        } else if (c == U'√' && i + 1 < text.size()) {
            char32_t next = text[i + 1];
            if (next == '(') {
                // Only the root sign is replaced; the bracket and what follows are copied by the
                // next rounds, so √(x+1) becomes sqrt(x+1).
                out += U"sqrt";
            } else if (isAsciiDigit(next)) {
                std::size_t end = i + 1;
                while (end < text.size() && isAsciiDigit(text[end])) ++end;
                // A point belongs to the number only when a digit follows it: √2.5 gives
                // sqrt(2.5), but in "√2." the point stays outside as the end of a sentence.
                if (end + 1 < text.size() && text[end] == '.' && isAsciiDigit(text[end + 1])) {
                    ++end;
                    while (end < text.size() && isAsciiDigit(text[end])) ++end;
                }
                out += U"sqrt(" + text.substr(i + 1, end - i - 1) + U")";
                // The loop's own ++i then lands on the first character after the number.
                i = end - 1;
            } else if (isUnicodeLetter(next) || isAsciiLetter(next)) {
                out += U"sqrt(";
                // The letter is consumed here and never reaches the π branch above, so it is
                // spelled out in place. Only one letter goes under the root: √ab becomes sqrt(a)b.
                out += next == U'π' ? std::u32string(U"pi") : std::u32string(1, next);
                out += U")";
                ++i;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return encode(out);
}

} // namespace engine
