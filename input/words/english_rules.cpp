// The English rules: question words dropped, nine phrase patterns tried in
// order (captures as short as the pattern allows), and the expression
// rewriter E that turns words into symbols.
#include "input/words/phrase_rules.h"
#include "input/words/text_pattern.h"

#include <array>
#include <string>

namespace input {

namespace {

// Whole words: not inside a longer run of word characters.
#define W_ "(?<!\\w)"
// Both macros are lookarounds and consume no text, so the spaces around a matched word stay in
// place for the next match. They must be placed beside a string literal, which the compiler joins
// to them.
#define _W "(?!\\w)"

// One rewriting step; $1 in the replacement stands for the pattern's first captured group.
struct Replacement {
    TextPattern pattern;
    const char* with;
};

// The rows run from top to bottom, each on the result of the one before, so a longer phrase has to
// come before a shorter one inside it. "x is less than 3" becomes "x < 3"; if the row for "is" ran
// first, it would leave "x = < 3". In the same way "natural log of" precedes "log of", and "e to
// the" precedes "to the power of". The patterns are built once, on the first call.
const std::array<Replacement, 32>& expressionRows() {
    static const std::array<Replacement, 32> rows{{
        {TextPattern(W_ "open (?:bracket|parenthesis|paren)" _W), "("},
        {TextPattern(W_ "close (?:bracket|parenthesis|paren)" _W), ")"},
        {TextPattern(W_ "(?:the )?square root of" _W), "sqrt "},
        {TextPattern(W_ "(?:the )?cube root of" _W), "cbrt "},
        {TextPattern(W_ "(?:the )?absolute value of +(\\S+)"), "abs($1)"},
        {TextPattern(W_ "(?:the )?natural log(?:arithm)? of" _W), "ln "},
        {TextPattern(W_ "(?:the )?log(?:arithm)? of" _W), "log "},
        {TextPattern(W_ "(?:the )?(?:sine|sin) of" _W), "sin "},
        {TextPattern(W_ "sine" _W), "sin"},
        {TextPattern(W_ "(?:the )?(?:cosine|cos) of" _W), "cos "},
        {TextPattern(W_ "cosine" _W), "cos"},
        {TextPattern(W_ "(?:the )?(?:tangent|tan) of" _W), "tan "},
        {TextPattern(W_ "tangent" _W), "tan"},
        {TextPattern(W_ "e to the (?:power of )?(\\S+)"), "e^($1)"},
        {TextPattern(W_ "to the power of" _W), "^"},
        {TextPattern(W_ "raised to(?: the(?: power of)?)?" _W), "^"},
        {TextPattern(W_ "to the (\\d+(?:\\.\\d+)?)(?:st|nd|rd|th)?(?: power)?" _W), "^$1"},
        {TextPattern(W_ "squared" _W), "^2"},
        {TextPattern(W_ "cubed" _W), "^3"},
        {TextPattern(W_ "multiplied by" _W), "*"},
        {TextPattern(W_ "divided by" _W), "/"},
        {TextPattern(W_ "times" _W), "*"},
        {TextPattern(W_ "over" _W), "/"},
        {TextPattern(W_ "plus" _W), "+"},
        {TextPattern(W_ "minus" _W), "-"},
        {TextPattern(W_ "negative" _W), "-"},
        {TextPattern(W_ "(?:is )?less than or equal to" _W), "<="},
        {TextPattern(W_ "(?:is )?greater than or equal to" _W), ">="},
        {TextPattern(W_ "(?:is )?less than" _W), "<"},
        {TextPattern(W_ "(?:is )?greater than" _W), ">"},
        {TextPattern(W_ "(?:is equal to|equals|is)" _W), "="},
        {TextPattern(W_ "(?:a )?half" _W), "1/2"},
    }};
    return rows;
}

// Symbols first, then number words, then filler. Filler goes last because phrases such as "the
// square root of" need their "the" and "of" to match. "three times x squared" becomes "three * x
// ^2", then "3 * x ^2", and tidyMath closes it up to "3 * x^2".
std::string expression(std::string_view text) {
    static const std::array<Replacement, 16> numbers{{
        {TextPattern(W_ "zero" _W), "0"},
        {TextPattern(W_ "one" _W), "1"},
        {TextPattern(W_ "two" _W), "2"},
        {TextPattern(W_ "three" _W), "3"},
        {TextPattern(W_ "four" _W), "4"},
        {TextPattern(W_ "five" _W), "5"},
        {TextPattern(W_ "six" _W), "6"},
        {TextPattern(W_ "seven" _W), "7"},
        {TextPattern(W_ "eight" _W), "8"},
        {TextPattern(W_ "nine" _W), "9"},
        {TextPattern(W_ "ten" _W), "10"},
        {TextPattern(W_ "eleven" _W), "11"},
        {TextPattern(W_ "twelve" _W), "12"},
        {TextPattern(W_ "twenty" _W), "20"},
        {TextPattern(W_ "hundred" _W), "100"},
        {TextPattern(W_ "half" _W), "1/2"},
    }};
    static const TextPattern filler(W_ "(?:the|of|please|what|whats|find|calculate|compute|evaluate)" _W);

    std::string s = " " + std::string(text) + " ";
    for (const Replacement& row : expressionRows()) s = row.pattern.replaceAll(s, row.with);
    for (const Replacement& row : numbers) s = row.pattern.replaceAll(s, row.with);
    s = filler.replaceAll(s, " ");
    return tidyMath(s);
}

// Joins the arguments with ", " inside brackets; an empty list gives "name()".
std::string call(const char* name, std::initializer_list<std::string> args) {
    std::string out = std::string(name) + "(";
    bool first = true;
    for (const std::string& a : args) {
        if (!first) out += ", ";
        out += a;
        first = false;
    }
    return out + ")";
}

// The variable for a phrase that doesn't name one.
std::string orX(const PatternMatch& m, std::size_t group) { return m.has(group) ? m.group(group) : "x"; }

} // namespace

// The phrase is matched from its start to its end, and the first pattern that fits decides the
// result. The captured parts go through the rewriter one by one, after the match, because the
// patterns look for words such as "of" and "to" that the rewriter would change or remove.
RuleResult englishRules(std::string_view phrase) {
    static const TextPattern questionWords(
        "^(?:what is |what's |find |calculate |compute |evaluate |work out )");
    static const TextPattern leadingThe("^the ");
    // The lazy capture stops at the first place where the rest can match up to the end. A greedy
    // one would swallow the optional "with respect to t" into the expression. "second derivative
    // of sin t with respect to t" gives diff(sin t, t, 2).
    static const TextPattern secondDerivative(
        "^second[- ]derivative\\s+(?:of\\s+)?(.+?)(?:\\s+with respect to\\s+(\\w))?$");
    static const TextPattern derivative(
        "^(?:derivative|differentiate|d/d(\\w))\\s+(?:of\\s+)?(.+?)(?:\\s+with respect to\\s+(\\w))?$");
    // The differential may stand before the limits (group 2) or after them (group 5). Groups 3 and
    // 4, the limits, are set together or not at all.
    static const TextPattern integral("^(?:area under|integral|integrate|antiderivative)\\s+(?:of\\s+)?(.+?)"
                                      "(?:\\s+d(\\w))?(?:\\s+from\\s+(.+?)\\s+to\\s+(.+?))?(?:\\s+d(\\w))?$");
    static const TextPattern limit("^(?:limit|lim)\\s+(?:of\\s+)?(.+?)\\s+as\\s+(\\w)\\s*"
                                   "(?:approaches|goes to|tends to|->|→)\\s*(.+?)$");
    static const TextPattern solve("^solve\\s+(.+?)(?:\\s+for\\s+(\\w))?$");
    static const TextPattern rewrite("^(factor|expand|simplify)(?:ise|ize)?\\s+(.+?)$");
    static const TextPattern graph("^(?:graph|plot|draw|sketch)\\s+(?:of\\s+)?(.+?)$");
    static const TextPattern stats(
        "^(mean|average|median|sum|standard deviation|stdev)\\s+(?:of\\s+)?(.+?)$");
    static const TextPattern itemSeparator(",|" W_ "and" _W);

    // Question words go before the leading "the", so "what is the integral of x" is cut to
    // "integral of x", which the anchored patterns can match.
    std::string s = questionWords.replaceAll(phrase, "");
    s = leadingThe.replaceAll(s, "");

    if (auto m = secondDerivative.search(s))
        return {call("diff", {expression(m->group(1)), orX(*m, 2), "2"}), WordsCommand::Diff};
    if (auto m = derivative.search(s)) {
        // A variable named by "with respect to" wins over the one in d/dx, and x is used if
        // neither is given.
        const std::string v = m->has(3) ? m->group(3) : orX(*m, 1);
        return {call("diff", {expression(m->group(2)), v}), WordsCommand::Diff};
    }
    if (auto m = integral.search(s)) {
        const std::string v = m->has(2) ? m->group(2) : orX(*m, 5);
        // "integral of x squared from 0 to 1" gives integrate(x^2, x, 0, 1); without limits the
        // call has two arguments.
        if (m->has(3))
            return {call("integrate",
                         {expression(m->group(1)), v, expression(m->group(3)), expression(m->group(4))}),
                    WordsCommand::Integrate};
        return {call("integrate", {expression(m->group(1)), v}), WordsCommand::Integrate};
    }
    if (auto m = limit.search(s))
        return {call("limit", {expression(m->group(1)), m->group(2), expression(m->group(3))}),
                WordsCommand::Limit};
    if (auto m = solve.search(s)) {
        std::string e = expression(m->group(1));
        // Checked after the rewriting, when "equals" has already become "=". "solve x squared
        // minus 4" gives solve(x^2 - 4 = 0, x).
        if (e.find('=') == std::string::npos) e += " = 0";
        return {call("solve", {e, orX(*m, 2)}), WordsCommand::Solve};
    }
    if (auto m = rewrite.search(s)) {
        const std::string word = m->group(1);
        // The pattern admits three words only, so the last choice is always "simplify". The ending
        // of "factorise" or "factorize" lies outside the group.
        const WordsCommand command = word == "factor"   ? WordsCommand::Factor
                                     : word == "expand" ? WordsCommand::Expand
                                                        : WordsCommand::Simplify;
        return {call(word.c_str(), {expression(m->group(2))}), command};
    }
    if (auto m = graph.search(s)) return {graphLine(expression(m->group(1))), WordsCommand::Graph};
    if (auto m = stats.search(s)) {
        std::string name = m->group(1);
        if (name == "average") name = "mean";
        if (name == "standard deviation") name = "stdev";
        std::string items;
        // The list is split before its items are rewritten, so each is translated by itself. In
        // "1, 2, and 3" the piece between the comma and "and" is blank, comes back empty and is
        // skipped, leaving [1, 2, 3].
        for (const std::string& item : itemSeparator.split(m->group(2))) {
            const std::string e = expression(item);
            if (!e.empty()) items += (items.empty() ? "" : ", ") + e;
        }
        return {name + "([" + items + "])", WordsCommand::Stats};
    }
    // No pattern fits: the whole phrase is rewritten as an expression and carries no command.
    return {expression(s), WordsCommand::None};
}

// Works in two passes: the first turns each run of whitespace into one space, the second drops
// spaces at the ends or beside a bracket or ^. "( x + 1 ) * 2" becomes "(x + 1)* 2".
std::string tidyMath(std::string_view text) {
    std::string collapsed;
    for (char c : text) {
        // Listed character by character, so the bytes of a multi-byte character such as θ pass
        // through unchanged.
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if (space) {
            if (!collapsed.empty() && collapsed.back() != ' ') collapsed += ' ';
        } else {
            collapsed += c;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < collapsed.size(); ++i) {
        const char c = collapsed[i];
        if (c == ' ') {
            // One character of lookahead is enough, since the first pass left no two spaces in a
            // row.
            const bool nextTight =
                i + 1 < collapsed.size() &&
                (collapsed[i + 1] == '(' || collapsed[i + 1] == ')' || collapsed[i + 1] == '^');
            const bool prevTight =
                !out.empty() && (out.back() == '(' || out.back() == ')' || out.back() == '^');
            if (nextTight || prevTight || out.empty() || i + 1 == collapsed.size()) continue;
        }
        out += c;
    }
    return out;
}

// Text holding =, < or > is taken as a relation already and kept; otherwise it becomes the right
// side of y, so "sin x" gives "y = sin x".
std::string graphLine(const std::string& expression) {
    if (expression.find_first_of("=<>") != std::string::npos) return expression;
    return "y = " + expression;
}

} // namespace input
