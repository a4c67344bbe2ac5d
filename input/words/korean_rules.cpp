// The Korean rules: polite endings dropped, a range and a variable phrase
// taken out, eleven ending patterns tried in order, and the expression
// rewriter K for word symbols, "A 분의 B", roots, powers and particles.
#include "input/words/phrase_rules.h"
#include "input/words/text_pattern.h"

#include <array>
#include <string>

namespace input {

namespace {

// An optional particle before the final keyword, and what precedes it (f, as short as possible).
#define HEAD_ "^(.*?)\\s*(?:을|를|의)?\\s*"

// One rewriting step; with is handed to replaceAll, where $1 and $2 insert the captured groups.
struct Replacement {
    TextPattern pattern;
    const char* with;
};

std::string expression(std::string_view text) {
    // Row order matters, since a row works on what the rows before it left. 자연 로그 stands before 로그
    // and 코사인 before 사인, or the shorter word would match inside the longer one. 제곱근, 세제곱 and the
    // numbered power come before plain 제곱 for the same reason: otherwise 2의 10제곱 would square the
    // 10 instead of giving 2^10. In "3 분의 2 더하기 1" the plus goes in first, then 분의 swaps its two
    // words, which gives (2)/(3) + 1.
    static const std::array<Replacement, 23> rows{{
        {TextPattern("괄호\\s*열고"), "("},
        {TextPattern("괄호\\s*닫고"), ")"},
        {TextPattern("자연\\s*로그"), "ln "},
        {TextPattern("로그"), "log "},
        {TextPattern("코사인"), "cos "},
        {TextPattern("사인"), "sin "},
        {TextPattern("탄젠트"), "tan "},
        {TextPattern("파이"), "pi"},
        {TextPattern("세타"), "θ"},
        {TextPattern("더하기|플러스"), " + "},
        {TextPattern("빼기|마이너스"), " - "},
        {TextPattern("곱하기"), " * "},
        {TextPattern("나누기"), " / "},
        {TextPattern("[는은]\\s*같다|이다|같다"), ""},
        // Single words: A, B and X are runs without spaces.
        {TextPattern("(\\S+)\\s*분의\\s*(\\S+)"), "($2)/($1)"},
        {TextPattern("(\\S+?)\\s*의?\\s*제곱근"), "sqrt($1)"},
        {TextPattern("루트"), "sqrt "},
        {TextPattern("(\\S+?)\\s*의?\\s*절댓값"), "abs($1)"},
        {TextPattern("절댓값\\s*(\\S+)"), "abs($1)"},
        {TextPattern("(\\S+?)\\s*의?\\s*세제곱"), "$1^3"},
        {TextPattern("(\\S+?)\\s*의?\\s*(\\d+)\\s*제곱"), "$1^$2"},
        {TextPattern("(\\S+?)\\s*의?\\s*제곱"), "$1^2"},
        // A particle after a symbol or a Latin letter, ending a word.
        {TextPattern("(?<=[^\\s\\x{AC00}-\\x{D7A3}])(?:을|를|의|은|는|이|가)(?!\\S)"), ""},
    }};
    std::string s(text);
    for (const Replacement& row : rows) s = row.pattern.replaceAll(s, row.with);
    return tidyMath(s);
}

// o(x): without a trailing particle.
std::string withoutParticle(std::string_view text) {
    static const TextPattern particle("\\s*(?:을|를|의|은|는)$");
    return particle.replaceAll(text, "");
}

// The particle is cut before rewriting because a detached one, as in "x 를", is missed by the last
// row of expression, which needs a symbol or letter directly before it.
std::string k(std::string_view text) { return expression(withoutParticle(text)); }

} // namespace

RuleResult koreanRules(std::string_view phrase) {
    static const TextPattern request("\\s*(?:주세요|주라|줘)$");
    // Without this check the ending 해 would be cut from "x^2-9의 해", and the solve pattern would no
    // longer find its keyword.
    static const TextPattern keepsHae("(?:인수\\s*분|의\\s*)해$");
    static const TextPattern ending(
        "\\s*(?:을\\s*구하시오|를\\s*구하시오|구하시오|구하기|구해|하세요|해라|하면|하기|"
        "(?<!극)한\\s*값|해|은|는)$");
    static const TextPattern range("(\\S+?)\\s*(?:부터|에서)\\s*(\\S+?)\\s*까지");
    // 대해서 is listed before 대해, or its 서 would stay behind in the phrase.
    static const TextPattern variable("([A-Za-z])\\s*에\\s*(?:대해서|대해|대하여)");

    // Tried before derivative, which would match the same phrase and take "x^4를 두 번" as the
    // function.
    static const TextPattern second(HEAD_ "(?:두\\s*번\\s*미분|이계\\s*도함수)$");
    static const TextPattern derivative(HEAD_ "(?:미분|도함수)$");
    static const TextPattern integral(HEAD_ "(?:정적분|적분)$");
    // Group 1 is the variable, group 2 the point and group 3 the function, which comes last in the
    // Korean sentence.
    static const TextPattern limit(
        "^([A-Za-z])\\s*(?:가|이)\\s*(.+?)\\s*(?:으로|로)\\s*(?:갈\\s*때|가면|다가갈\\s*때)"
        "\\s*(.+?)\\s*의?\\s*(?:극한값|극한)$");
    // 해 and 근 need their 의: a bare 근 would also match the end of "4의 제곱근" and turn a square root
    // into an equation.
    static const TextPattern solve(HEAD_ "(?:풀어|풀기|풀이|의\\s*해|의\\s*근)$");
    static const TextPattern factor(HEAD_ "인수\\s*분해$");
    static const TextPattern expand(HEAD_ "전개$");
    static const TextPattern simplify(HEAD_ "(?:간단히|정리)$");
    static const TextPattern graph(HEAD_ "(?:그래프\\s*그리기|그래프|그려\\s*줘|그려)$");
    static const TextPattern stats(HEAD_ "(평균|중앙값|합|표준\\s*편차)$");
    // 절댓값 and 극한값 keep their 값.
    static const TextPattern value("\\s*(?:의\\s*값|(?<!절댓|극한)값|계산)$");
    static const TextPattern itemSeparator("[,\\s]+");

    std::string s = request.replaceAll(phrase, "");
    // The 해 of 인수 분해 and of 의 해 (the solutions) belongs to the keyword.
    if (!keepsHae.search(s)) s = ending.replaceAll(s, "");

    std::string bounds;
    // The range may stand before or after the function, so it is cut out before the keywords are
    // tried. For "x^2을 0부터 2까지 적분" bounds becomes ", 0, 2" and s, once tidied, is "x^2을 적분". Only
    // the integral rule uses bounds.
    if (auto m = range.search(s)) {
        bounds = ", " + expression(m->group(1)) + ", " + expression(m->group(2));
        s = range.replaceAll(s, " ");
    }
    std::string v = "x";
    if (auto m = variable.search(s)) {
        v = m->group(1);
        s = variable.replaceAll(s, " ");
    }
    // The keyword patterns end in $, so a blank left by a cut at the end of the phrase has to be
    // trimmed before they run.
    s = tidyMath(s);

    if (auto m = second.search(s)) return {"diff(" + k(m->group(1)) + ", " + v + ", 2)", WordsCommand::Diff};
    if (auto m = derivative.search(s)) return {"diff(" + k(m->group(1)) + ", " + v + ")", WordsCommand::Diff};
    if (auto m = integral.search(s))
        return {"integrate(" + k(m->group(1)) + ", " + v + bounds + ")", WordsCommand::Integrate};
    if (auto m = limit.search(s))
        return {"limit(" + k(m->group(3)) + ", " + m->group(1) + ", " + expression(m->group(2)) + ")",
                WordsCommand::Limit};
    if (auto m = solve.search(s)) {
        std::string e = k(m->group(1));
        // An expression without an equals sign is solved as equal to zero.
        if (e.find('=') == std::string::npos) e += " = 0";
        return {"solve(" + e + ", " + v + ")", WordsCommand::Solve};
    }
    if (auto m = factor.search(s)) return {"factor(" + k(m->group(1)) + ")", WordsCommand::Factor};
    if (auto m = expand.search(s)) return {"expand(" + k(m->group(1)) + ")", WordsCommand::Expand};
    if (auto m = simplify.search(s)) return {"simplify(" + k(m->group(1)) + ")", WordsCommand::Simplify};
    if (auto m = graph.search(s)) return {graphLine(k(m->group(1))), WordsCommand::Graph};
    if (auto m = stats.search(s)) {
        const std::string word = m->group(2);
        // 표준 편차 may be written with or without a space, so it is the remaining case and is not
        // compared.
        const char* name = word == "평균"     ? "mean"
                           : word == "중앙값" ? "median"
                           : word == "합"     ? "sum"
                                              : "stdev";
        std::string items;
        for (const std::string& item : itemSeparator.split(withoutParticle(m->group(1)))) {
            const std::string e = expression(item);
            // Empty pieces, such as the one before a leading comma, are dropped so that no stray
            // comma enters the list.
            if (!e.empty()) items += (items.empty() ? "" : ", ") + e;
        }
        return {std::string(name) + "([" + items + "])", WordsCommand::Stats};
    }
    // No keyword matched, so this is a plain calculation: "12 나누기 4의 값" loses 의 값 and becomes 12 /
    // 4.
    return {k(value.replaceAll(s, "")), WordsCommand::None};
}

} // namespace input
