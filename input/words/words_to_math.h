// Math from words: an English or Korean phrase ("derivative of sin x squared",
// "x^2-5x+6=0 풀어") rewritten by fixed rules into one line of the math
// language. Offline and fast enough to run on every keystroke.
#pragma once

#include <string>
#include <string_view>

namespace input {

enum class WordsCommand { None, Diff, Integrate, Limit, Solve, Factor, Expand, Simplify, Graph, Stats };

struct WordsResult {
    std::string text; // the math line
    bool ok = false;  // it parses as a line and is not empty
    WordsCommand command = WordsCommand::None;
};

// Longer phrases than a line may hold are refused at once.
inline constexpr std::size_t kPhraseLimit = 4000; // UTF-16 units, the line limit

WordsResult wordsToMath(std::string_view phrase);

// Collapses white space, parses the text as a line and writes an expression or a relation back
// in canonical form; a text that does not parse is kept as it is with ok false.
WordsResult finish(std::string_view text, WordsCommand command);

// "diff", "integrate", ... "stats"; "" for none.
const char* wordsCommandText(WordsCommand command);

} // namespace input
