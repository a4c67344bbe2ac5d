/*
 * Turns a typed phrase into a line of mathematics. wordsToMath cleans the UTF-8, checks the
 * length, trims end marks and picks the Korean or English rules by whether a Hangul syllable
 * occurs. finish then parses the text the rules return and prints it back from the tree. A line
 * that does not parse keeps its collapsed text and its command, with ok left false.
 */
#include "input/words/words_to_math.h"

#include "input/words/phrase_rules.h"
#include "input/words/text_pattern.h"

#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <exception>

namespace input {

namespace {

// Invalid sequences become U+FFFD so that every text made from the phrase is valid UTF-8 (the
// preview, the stored line and JSON all need it); returns the length in UTF-16 units.
std::size_t sanitizeUtf8(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    std::size_t units = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 are left out above because they could only begin overlong forms of ASCII.
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        }
        // A sequence cut off by the end of the input is invalid; testing this first keeps the loop
        // below from reading past the end.
        bool valid = len > 0 && i + len <= n;
        for (std::size_t k = 1; valid && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above U+10FFFF, which the lead byte alone
        // does not rule out.
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;
        if (!valid) {
            out += "\xEF\xBF\xBD";
            ++units;
            // Moves on by one byte only, so a broken lead does not swallow valid text after it: E2
            // 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.append(in.substr(i, len));
        // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16.
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trailing "?", "？", ".", "!", "。" and spaces, repeatedly ("why?!").
std::string_view trimPhrase(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    // Loops because blanks and marks can alternate: "why ? !" needs several rounds.
    for (;;) {
        while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
        if (!s.empty() && (s.back() == '?' || s.back() == '.' || s.back() == '!')) {
            s.remove_suffix(1);
        } else if (s.ends_with("\xEF\xBC\x9F") || s.ends_with("\xE3\x80\x82")) { // ？ 。
            // Both full-width marks are three bytes long in UTF-8.
            s.remove_suffix(3);
        } else {
            return s;
        }
    }
}

bool hasHangulSyllable(std::string_view s) {
    // U+AC00 ... U+D7A3 are EA B0 80 ... ED 9E A3 in UTF-8.
    static const TextPattern hangul("[\\x{AC00}-\\x{D7A3}]");
    return hangul.search(s).has_value();
}

// Changes only A to Z, so the bytes of multi-byte characters such as θ stay as they are.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

const char* wordsCommandText(WordsCommand command) {
    switch (command) {
    case WordsCommand::None: return "";
    case WordsCommand::Diff: return "diff";
    case WordsCommand::Integrate: return "integrate";
    case WordsCommand::Limit: return "limit";
    case WordsCommand::Solve: return "solve";
    case WordsCommand::Factor: return "factor";
    case WordsCommand::Expand: return "expand";
    case WordsCommand::Simplify: return "simplify";
    case WordsCommand::Graph: return "graph";
    case WordsCommand::Stats: return "stats";
    }
    return "";
}

// ok becomes true only at the end of a successful parse; blank text and an empty statement leave
// it false.
WordsResult finish(std::string_view text, WordsCommand command) {
    WordsResult result;
    result.command = command;
    std::string collapsed;
    for (char c : text) {
        if (isSpace(c)) {
            if (!collapsed.empty() && collapsed.back() != ' ') collapsed += ' ';
        } else {
            collapsed += c;
        }
    }
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // Stored before parsing, so that a failure still has text to show.
    result.text = collapsed;
    if (collapsed.empty()) return result;
    try {
        const engine::Statement statement = engine::parseStatement(collapsed);
        if (statement.kind() == engine::StatementKind::Empty) return result;
        // A line with a restriction keeps its collapsed text, since the printing below writes only
        // the expression or the two sides and would lose it.
        if (!statement.restriction) {
            if (const auto* expr = statement.as<engine::ExprStatement>()) {
                result.text = engine::treeToText(expr->expr);
            } else if (const auto* rel = statement.as<engine::RelationStatement>()) {
                result.text = engine::treeToText(rel->left) + " " + std::string(engine::relOpText(rel->op)) +
                              " " + engine::treeToText(rel->right);
            }
        }
        result.ok = true;
    } catch (const std::exception&) {
        // Not readable yet: the text stays for the preview to explain.
    }
    return result;
}

WordsResult wordsToMath(std::string_view phrase) {
    std::string clean;
    // The byte test comes first and is cheap. A UTF-16 unit takes at most three bytes here, so a
    // phrase above three times the limit in bytes must be too long in units as well.
    if (phrase.size() > kPhraseLimit * 3 || sanitizeUtf8(phrase, clean) > kPhraseLimit) return {};
    // trimmed is a view into clean, which has to stay unchanged until the rules have run.
    const std::string_view trimmed = trimPhrase(clean);
    if (trimmed.empty()) return {};
    // Only the English branch is lower-cased; in a Korean phrase A and a remain different letters.
    const RuleResult rule =
        hasHangulSyllable(trimmed) ? koreanRules(trimmed) : englishRules(asciiLower(trimmed));
    return finish(rule.text, rule.command);
}

} // namespace input
