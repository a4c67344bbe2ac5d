// A compiled PCRE2 pattern over UTF-8 text, with the match limits every
// phrase rule needs: a rule that would backtrack badly gives up instead of
// hanging the preview, and invalid UTF-8 is matched rather than refused.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

struct PatternMatch {
    // Group 0 is the whole match; a group that took no part is nullopt.
    std::vector<std::optional<std::string>> groups;

    bool has(std::size_t i) const { return i < groups.size() && groups[i].has_value(); }
    std::string group(std::size_t i) const { return has(i) ? *groups[i] : std::string(); }
};

class TextPattern {
public:
    // Patterns are fixed texts of the program: a pattern that does not compile is a programmer mistake.
    explicit TextPattern(std::string_view pattern);
    ~TextPattern();
    TextPattern(const TextPattern&) = delete;
    TextPattern& operator=(const TextPattern&) = delete;

    // The first match anywhere in the subject; nullopt when there is none or a limit was reached.
    std::optional<PatternMatch> search(std::string_view subject) const;
    // Every match replaced by the replacement, in which $1, $2... insert groups. The subject
    // comes back unchanged when a limit is reached.
    std::string replaceAll(std::string_view subject, std::string_view replacement) const;
    // The pieces between matches (empty ones included).
    std::vector<std::string> split(std::string_view subject) const;

private:
    struct Code;
    std::unique_ptr<Code> m_code;
};

} // namespace input
