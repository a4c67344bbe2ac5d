// The default shortcut table, built once from the engine's name tables.
#include "input/mathfield/shortcut_table.h"

#include "engine/typeset/tex_symbols.h"

#include <algorithm>
#include <set>
#include <vector>

namespace input {

namespace {

// Entries that are always words, replaced only when the word ends: they are
// also common beginnings of other words.
constexpr std::string_view kShortWords[] = {
    "in",   "to",        "ne",     "le",       "ge",     "ll",      "gg",        "ni",     "pm",
    "mp",   "Re",        "Im",     "wp",       "ell",    "top",     "bot",       "cap",    "cup",
    "neg",  "sim",       "star",   "circ",     "angle",  "square",  "triangle",  "degree", "wedge",
    "vee",  "land",      "lor",    "iff",      "gets",   "times",   "div",       "dot",    "bar",
    "hat",  "vec",       "tilde",  "parallel", "subset", "because", "therefore", "exists", "implies",
    "prec", "succ",      "bullet", "int",      "lim",    "sum",     "prod",      "if",     "and",
    "or",   "otherwise", "else"};

// Filled on the first call from engine::operatorNames() and kept for the whole run. The
// std::less<> comparator lets callers look up a string_view without building a std::string first.
// buildTable() and isCalculatorFunctionName() share this one set, so both agree on what counts as
// a function.
const std::set<std::string, std::less<>>& functionNames() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out;
        for (std::string_view name : engine::operatorNames()) out.emplace(name);
        return out;
    }();
    return names;
}

// Expands the short hole mark of the patterns below: "\sqrt{#?}" becomes "\sqrt{\placeholder{}}".
// Everything else is copied byte by byte.
std::string templateTex(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // compare() clamps its length at the end of the pattern, so a lone # in last place matches
        // nothing and is copied as it stands. The extra ++i below steps over the question mark.
        if (pattern.compare(i, 2, "#?") == 0) {
            out += "\\placeholder{}";
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The order of the groups decides who wins. emplace leaves an existing name alone,
// insert_or_assign replaces it, so the hand-written entries and templates override the plain
// symbol of the same name. Classification has to wait until every named entry is in, because the
// prefix test looks at all of them.
ShortcutTable buildTable() {
    // The named groups first, then classified as inline or word.
    std::map<std::string, std::string, std::less<>> named;
    // Greek letters and the signs calculator text holds, by their command names.
    for (const engine::TexSymbol& s : engine::texSymbols())
        if (s.symbolClass == engine::SymbolClass::Greek || engine::symbolCharacter(s.name))
            named.emplace(s.name, "\\" + std::string(s.name));
    // The letter is typed twice: for a letter R the name is RR and the TeX is \mathbb{R}.
    for (const engine::BlackboardLetter& b : engine::blackboardLetters())
        named.emplace(std::string(b.letter) + std::string(b.letter),
                      "\\mathbb{" + std::string(b.letter) + "}");
    // Spelling variants share one command (infty and infinity, leq and le). The \: after if, and,
    // or and else keeps the next operand apart from the word; otherwise gets none.
    for (auto [name, tex] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"infty", "\\infty"},
             {"infinity", "\\infty"},
             {"neq", "\\ne"},
             {"ne", "\\ne"},
             {"leq", "\\le"},
             {"le", "\\le"},
             {"geq", "\\ge"},
             {"ge", "\\ge"},
             {"times", "\\times"},
             {"div", "\\div"},
             {"cdot", "\\cdot"},
             {"degree", "^{\\circ}"},
             {"if", "\\operatorname{if}\\:"},
             {"and", "\\operatorname{and}\\:"},
             {"or", "\\operatorname{or}\\:"},
             {"else", "\\operatorname{else}\\:"},
             {"otherwise", "\\operatorname{otherwise}"}})
        named.insert_or_assign(std::string(name), std::string(tex));
    // Two rows of two cells, hence four holes. The four backslashes in the literal are TeX's row
    // break \\.
    const std::string cases = templateTex("\\begin{cases}#?&#?\\\\#?&#?\\end{cases}");
    for (auto [name, pattern] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"int", "\\int_{#?}^{#?}#?\\,\\mathrm{d}x"},
             {"sum", "\\sum_{n=#?}^{#?}#?"},
             {"prod", "\\prod_{n=#?}^{#?}#?"},
             {"lim", "\\lim_{x\\to #?}#?"},
             {"frac", "\\frac{#?}{#?}"},
             {"sqrt", "\\sqrt{#?}"},
             {"cbrt", "\\sqrt[3]{#?}"},
             {"nthroot", "\\sqrt[#?]{#?}"},
             {"binom", "\\binom{#?}{#?}"}})
        named.insert_or_assign(std::string(name), templateTex(pattern));
    named.insert_or_assign("cases", cases);
    named.insert_or_assign("piecewise", cases);
    // Only accents flagged as functions become templates, each with one hole for its argument.
    for (const engine::TexAccent& accent : engine::texAccents())
        if (accent.function)
            named.insert_or_assign(std::string(accent.name),
                                   "\\" + std::string(accent.name) + "{\\placeholder{}}");

    // The size test is strict, so a name is not its own prefix. An entry pi would count as the
    // beginning of piecewise and so has to wait for the end of the word; replaced at once, it
    // would make the longer name impossible to type.
    const auto& functions = functionNames();
    auto isProperPrefix = [&](const std::string& name) {
        auto startsWith = [&name](std::string_view other) {
            return other.size() > name.size() && other.substr(0, name.size()) == name;
        };
        return std::any_of(named.begin(), named.end(), [&](const auto& e) { return startsWith(e.first); }) ||
               std::any_of(functions.begin(), functions.end(),
                           [&](const std::string& f) { return startsWith(f); });
    };

    ShortcutTable table;
    for (const auto& [name, tex] : named) {
        // Either reason is enough: a listed short word, or a beginning of some longer entry or
        // function name.
        const bool word =
            std::find(std::begin(kShortWords), std::end(kShortWords), name) != std::end(kShortWords) ||
            isProperPrefix(name);
        // The function flag is set even when the TeX is something else. WordShortcutState then
        // inserts that TeX for the bare word, but \operatorname{name} when the word ends with an
        // opening bracket.
        table.emplace(
            name, Shortcut{tex, word ? ShortcutKind::Word : ShortcutKind::Inline, functions.count(name) > 0});
    }
    // emplace again: a function that already has an entry above keeps it. The names added here
    // skip the prefix test and are all Inline.
    for (const std::string& f : functions)
        table.emplace(f, Shortcut{"\\operatorname{" + f + "}", ShortcutKind::Inline, true});
    // Signs have to be Inline, since WordShortcutState collects letters only and would not hold
    // them as a pending word.
    for (auto [keys, tex] :
         std::initializer_list<std::pair<std::string_view, std::string_view>>{{"<=", "\\le"},
                                                                              {">=", "\\ge"},
                                                                              {"!=", "\\ne"},
                                                                              {"->", "\\to"},
                                                                              {"=>", "\\Rightarrow"},
                                                                              {"*", "\\cdot"}})
        table.emplace(keys, Shortcut{std::string(tex), ShortcutKind::Inline, false});
    return table;
}

} // namespace

// The static local is built once and lives until the program ends, so the pointers that
// RawTexEntry and WordShortcutState keep to it stay valid.
const ShortcutTable& defaultShortcutTable() {
    static const ShortcutTable table = buildTable();
    return table;
}

bool isCalculatorFunctionName(std::string_view name) { return functionNames().count(name) > 0; }

} // namespace input
