// correctionHint: names are compared by code point, so Greek remainders
// (sinθ) count as one letter; the replacement walks the text the way the
// tokenizer cuts names, so "2sinx" finds sinx but "asinx" does not.
#include "app/list/correction_hint.h"

#include "engine/library/scalar_library.h"
#include "engine/syntax/utf8.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

namespace app {

namespace {

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    for (const engine::CodePoint& cp : engine::decodeUtf8(text)) out += cp.value;
    return out;
}

std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) out += engine::encodeUtf8(c);
    return out;
}

char32_t asciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

std::u32string lowered(std::u32string text) {
    for (char32_t& c : text) c = asciiLower(c);
    return text;
}

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isLowerGreek(char32_t c) {
    return (c >= U'\u03B1' && c <= U'\u03C9') || c == U'\u03D1' || c == U'\u03D5' || c == U'\u03D6' ||
           c == U'\u03F1' || c == U'\u03F5';
}

// What may follow a function name as its argument: one letter or a number.
bool isArgument(std::u32string_view rest) {
    if (rest.size() == 1) {
        const char32_t c = rest.front();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isLowerGreek(c)) return true;
    }
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), isAsciiDigit);
}

// The scalar functions in table order, one-letter names left out.
const std::vector<std::u32string>& functionNames() {
    static const std::vector<std::u32string> names = [] {
        std::vector<std::u32string> out;
        for (const engine::ScalarFunctionEntry& entry : engine::scalarFunctions()) {
            std::u32string name = codePoints(entry.name);
            if (name.size() > 1 && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        return out;
    }();
    return names;
}

bool isFunctionName(const std::u32string& name) {
    const auto& names = functionNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::size_t editDistance(std::u32string_view a, std::u32string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The characters that carry a name on once it has started (as the tokenizer reads them).
bool continuesName(char32_t c) {
    return engine::isUnicodeLetter(c) || engine::isUnicodeNumber(c) || c == '_';
}

// π and τ begin a token of their own even though they are letters.
bool startsName(char32_t c) { return engine::isUnicodeLetter(c) && c != U'\u03C0' && c != U'\u03C4'; }

// The text with the first name equal to `name` replaced, or nothing when the
// name does not occur as a whole name.
std::optional<std::string> replaceFirstName(const std::string& text, const std::u32string& name,
                                            const std::u32string& replacement) {
    const std::u32string cps = codePoints(text);
    std::size_t i = 0;
    while (i < cps.size()) {
        const char32_t c = cps[i];
        if (startsName(c)) {
            std::size_t end = i + 1;
            while (end < cps.size() && continuesName(cps[end])) ++end;
            if (std::u32string_view(cps).substr(i, end - i) == name)
                return utf8(std::u32string_view(cps).substr(0, i)) + utf8(replacement) +
                       utf8(std::u32string_view(cps).substr(end));
            i = end;
        } else if (isAsciiDigit(c) || c == '.') {
            while (i < cps.size() && (isAsciiDigit(cps[i]) || cps[i] == '.')) ++i;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

// sinx -> sin(x), log10 -> log(10): the longest function name the name starts with.
std::optional<std::u32string> splitCall(const std::u32string& name) {
    const std::u32string* best = nullptr;
    for (const std::u32string& f : functionNames())
        if (f.size() < name.size() && name.compare(0, f.size(), f) == 0 && (!best || f.size() > best->size()))
            best = &f;
    if (!best) return std::nullopt;
    const std::u32string_view rest = std::u32string_view(name).substr(best->size());
    if (!isArgument(rest)) return std::nullopt;
    return *best + U"(" + std::u32string(rest) + U")";
}

// Sin -> sin, sqr -> sqrt.
std::optional<std::u32string> nearName(const std::u32string& name) {
    const std::u32string lower = lowered(name);
    if (lower != name && isFunctionName(lower)) return lower;
    if (name.size() < 3) return std::nullopt;
    const std::u32string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::u32string& f : functionNames()) {
        const std::size_t allowed = (lower.size() >= 5 || f.size() >= 5) ? 2 : 1;
        const std::size_t d = editDistance(lower, f);
        if (d <= allowed && (!best || d < bestDistance)) {
            best = &f;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

std::string asciiLowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool quotesPercent(const std::string& message) {
    return message.find("\"%\"") != std::string::npos || message.find("'%'") != std::string::npos ||
           message.find("\u201C%\u201D") != std::string::npos;
}

} // namespace

std::optional<CorrectionHint> correctionHint(const std::string& text, const engine::LineResult& result) {
    if (isBlank(text)) return std::nullopt;
    const bool error = result.status == engine::LineStatus::Error;
    if (error || result.status == engine::LineStatus::Equation) {
        for (const std::string& undefined : result.undefinedNames) {
            const std::u32string name = codePoints(undefined);
            std::optional<std::u32string> fix = splitCall(name);
            if (!fix) fix = nearName(name);
            if (!fix) continue;
            if (auto fixed = replaceFirstName(text, name, *fix))
                return CorrectionHint{CorrectionHint::Kind::DidYouMean, std::move(*fixed)};
        }
    }
    if (!error) return std::nullopt;
    if (asciiLowered(result.message).find("ends too early") != std::string::npos)
        return CorrectionHint{CorrectionHint::Kind::EndsEarly, {}};
    if (quotesPercent(result.message)) return CorrectionHint{CorrectionHint::Kind::Percent, {}};
    return std::nullopt;
}

} // namespace app
