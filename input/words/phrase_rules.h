// The two rule sets behind wordsToMath and the tidying they share. Each takes a
// trimmed phrase without end punctuation and returns the line text before finishing.
#pragma once

#include "input/words/words_to_math.h"

#include <string>
#include <string_view>

namespace input {

struct RuleResult {
    std::string text;
    WordsCommand command = WordsCommand::None;
};

RuleResult englishRules(std::string_view phrase); // phrase already lower-cased
RuleResult koreanRules(std::string_view phrase);

// White space collapsed to single spaces, none around "(", ")" and "^", trimmed.
std::string tidyMath(std::string_view text);
// "y = " put before an expression that is not already a relation (the graph rule).
std::string graphLine(const std::string& expression);

} // namespace input
