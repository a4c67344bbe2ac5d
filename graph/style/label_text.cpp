// Label typesetting works on code points so Greek letters and the minus
// sign (U+2212) that exam figures use are classified like any other letter
// or sign.
#include "graph/style/label_text.h"

#include "engine/syntax/utf8.h"

#include <algorithm>
#include <array>

namespace graph {

namespace {

using Text = std::u32string;

constexpr char32_t kMinus = U'\u2212';

// One element for each code point, so that find, substr and indexes below count characters and not
// UTF-8 bytes.
Text decode(std::string_view text) {
    Text out;
    for (const auto& cp : engine::decodeUtf8(text)) out.push_back(cp.value);
    return out;
}

std::string encode(const Text& text) {
    std::string out;
    for (char32_t c : text) out += engine::encodeUtf8(c);
    return out;
}

// Besides A to Z this covers the accented Latin blocks, without the multiplication (0xD7) and
// division (0xF7) signs that sit among them.
bool isLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Small alpha to omega only; capital and accented Greek letters fall outside and are set upright.
bool isLowerGreek(char32_t c) { return c >= 0x3B1 && c <= 0x3C9; }

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Compared with a whole run of letters: "sin" is upright, while "sinx" is an ordinary italic word.
const std::array<std::u32string_view, 24> kUprightNames = {
    U"sin",    U"cos",  U"tan",  U"sec",  U"csc", U"cot", U"arcsin", U"arccos",
    U"arctan", U"sinh", U"cosh", U"tanh", U"ln",  U"log", U"exp",    U"sqrt",
    U"abs",    U"min",  U"max",  U"lim",  U"det", U"mod", U"gcd",    U"lcm"};

// Joins a run to the one before it when both flags agree, and drops empty runs, so neighbours in
// the list always differ in style.
void append(std::vector<MathRun>& runs, MathRun run) {
    if (run.text.empty()) return;
    if (!runs.empty() && runs.back().italic == run.italic && runs.back().sup == run.sup) {
        runs.back().text += run.text;
        return;
    }
    runs.push_back(std::move(run));
}

// The spelled-out names must be tested first, since "pi" and "theta" would otherwise pass as
// italic Latin words. A word that mixes Latin and Greek letters matches neither test and stays
// upright.
MathRun letterRun(const Text& word) {
    if (word == U"pi") return {"\u03C0", false, false};
    if (word == U"theta") return {"\u03B8", true, false};
    bool latin = std::all_of(word.begin(), word.end(), isLatinLetter);
    bool named = std::find(kUprightNames.begin(), kUprightNames.end(), std::u32string_view(word)) !=
                 kUprightNames.end();
    bool greek = std::all_of(word.begin(), word.end(), isLowerGreek);
    return {encode(word), (latin && !named) || greek, false};
}

// Letters and non-letters of text without exponents, as alternating runs.
void plainRuns(const Text& text, std::vector<MathRun>& runs) {
    std::size_t i = 0;
    while (i < text.size()) {
        bool letter = engine::isUnicodeLetter(text[i]);
        std::size_t j = i;
        while (j < text.size() && engine::isUnicodeLetter(text[j]) == letter) ++j;
        Text part = text.substr(i, j - i);
        if (letter) {
            append(runs, letterRun(part));
        } else {
            // Multiplication stars are not shown: "2*x" becomes upright "2" and italic "x". In
            // "a*b" the middle part ends up empty, append drops it, and the letters join as "ab".
            part.erase(std::remove(part.begin(), part.end(), U'*'), part.end());
            append(runs, {encode(part), false, false});
        }
        i = j;
    }
}

// Alternates between the text before a caret, which goes to plainRuns, and the exponent after it,
// which is read by a recursive call. The recursion ends because an exponent is always shorter than
// the text that holds it.
void runsOf(const Text& text, std::vector<MathRun>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t caret = text.find(U'^', i);
        plainRuns(text.substr(i, caret == Text::npos ? Text::npos : caret - i), out);
        if (caret == Text::npos) break;
        std::size_t j = caret + 1;
        Text exponent;
        if (j < text.size() && text[j] == U'(') {
            int depth = 0;
            std::size_t k = j;
            // Counts nested brackets to find the matching one, so "x^(a(b+1))" has the exponent
            // "a(b+1)" without its outer pair. If the bracket is never closed, the rest of the
            // text is the exponent.
            for (; k < text.size(); ++k) {
                if (text[k] == U'(') ++depth;
                if (text[k] == U')' && --depth == 0) break;
            }
            exponent = text.substr(j + 1, k - j - 1);
            i = k < text.size() ? k + 1 : text.size();
        } else {
            // Without brackets the exponent is an optional sign and the letters, digits, "_" and
            // "." that follow: "x^-2y" raises "-2y", while "x^2+1" stops before "+". It may be
            // empty; the loop still moves on, since the caret has been passed.
            std::size_t k = j;
            // Exam labels carry "−" where the line had "-".
            if (k < text.size() && (text[k] == U'-' || text[k] == kMinus)) ++k;
            while (k < text.size() && (engine::isUnicodeLetter(text[k]) || isDigit(text[k]) ||
                                       text[k] == U'_' || text[k] == U'.'))
                ++k;
            exponent = text.substr(j, k - j);
            i = k;
        }
        std::vector<MathRun> inner;
        runsOf(exponent, inner);
        for (auto& run : inner) {
            // Set before append compares the flags, so an exponent never merges into its base.
            // Nested exponents all land on this one level: in "x^(y^2)" both "y" and "2" are
            // simply raised.
            run.sup = true;
            append(out, std::move(run));
        }
    }
}

// Any of these inside a part means that it is no simple fraction: "1/2/3" and "(a+b)/2" stay on
// one line.
bool isFractionBreak(char32_t c) { return c == U'/' || c == U'(' || c == U')' || engine::isUnicodeSpace(c); }

} // namespace

std::vector<MathRun> mathRuns(std::string_view text) {
    std::vector<MathRun> runs;
    runsOf(decode(text), runs);
    return runs;
}

std::optional<FractionParts> fractionParts(const Label& label) {
    if (label.kind != LabelKind::Guide) return std::nullopt;
    Text text = decode(label.text);
    FractionParts parts;
    std::size_t i = 0;
    // Either minus sign is taken off and reported as U+2212, and i then marks the start of the
    // numerator: "-a/2" gives sign "−", numerator "a" and denominator "2".
    if (i < text.size() && (text[i] == U'-' || text[i] == kMinus)) {
        parts.sign = "\u2212";
        ++i;
    }
    std::size_t slash = text.find(U'/', i);
    // Both sides need at least one character, so "/2", "-/2" and "a/" are not fractions.
    if (slash == Text::npos || slash == i || slash + 1 >= text.size()) return std::nullopt;
    for (std::size_t k = i; k < slash; ++k)
        if (isFractionBreak(text[k]) || text[k] == U'\u222B') return std::nullopt;
    for (std::size_t k = slash + 1; k < text.size(); ++k)
        if (isFractionBreak(text[k])) return std::nullopt;
    parts.numerator = encode(text.substr(i, slash - i));
    parts.denominator = encode(text.substr(slash + 1));
    return parts;
}

bool hasLetter(std::string_view text) {
    for (const auto& cp : engine::decodeUtf8(text))
        if (engine::isUnicodeLetter(cp.value)) return true;
    return false;
}

bool typesetAsMath(const Label& label, FigureStyle style) {
    if (style != FigureStyle::Exam) return false;
    // A guide label counts only when it holds a letter: "a/2" is set as math, "3/4" is not.
    return label.kind == LabelKind::Axis || label.kind == LabelKind::Curve ||
           (label.kind == LabelKind::Guide && hasLetter(label.text));
}

} // namespace graph
