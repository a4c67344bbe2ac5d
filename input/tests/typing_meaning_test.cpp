// Typing means what it says: a line typed key by key from an empty field,
// without arrow keys, leaves a field whose calculator text parses to the
// same statement as the typed characters. Lines: everyday ones, the
// parser's own cases, and random expressions from a small seeded generator.
#include "input/tests/typing_lines.h"

#include "input/mathfield/field_key_router.h"
#include "input/mathfield/math_field_model.h"

#include "engine/typeset/tex_to_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace input {
namespace {

std::string typedText(const std::string& line) {
    MathFieldModel model;
    FieldKeyRouter router(model);
    for (const std::string& key : splitKeys(line)) router.key(key);
    return engine::texToText(model.tex());
}

std::vector<std::string> parseCaseLines() {
    std::vector<std::string> out;
    std::ifstream in(std::string(MATHLOOM_SOURCE_DIR) + "/engine/tests/cases/parse_cases.txt");
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        const std::size_t sep = text.find(" ==> ");
        if (sep != std::string::npos) out.push_back(text.substr(0, sep));
    }
    return out;
}

// The documented ambiguities: lines whose typed characters the field takes
// differently, each for a reason the person can see. Everything else must
// read back as typed.
bool isKnownAmbiguity(const std::string& line, const std::string& typed, const std::string& field) {
    static const std::set<std::string> lines = {
        // "//" starts a comment in a line; in the field each / makes a fraction.
        "1//2",
        "// only a note",
        "x // a note",
        // A backslash opens the field's raw TeX entry rather than typing itself.
        "a\\b",
        // An empty subscript has nothing to show and is dropped.
        "_",
        "x_",
        // A Greek letter's name typed out becomes the letter, a name of its own.
        "r = 2cos(3theta)",
    };
    if (lines.count(line)) return true;
    // The field closes every bracket and bar it opens: a line left open
    // reads closed.
    for (const char* open : {"Missing \")\"", "Missing \"]\"", "Missing \"}\"", "Missing \"|\""})
        if (typed == std::string("error: ") + open && field.rfind("error", 0) != 0) return true;
    return false;
}

void expectSameMeaning(const std::string& line) {
    SCOPED_TRACE("typed: " + line);
    const std::string text = typedText(line);
    const std::string typed = test::statementReading(line);
    const std::string field = test::statementReading(text);
    if (isKnownAmbiguity(line, typed, field)) return;
    EXPECT_EQ(field, typed) << "field text: " << text;
}

TEST(TypingMeaning, EverydayLinesReadAsTyped) {
    for (const std::string& line : test::everydayLines()) expectSameMeaning(line);
}

TEST(TypingMeaning, TheParsersOwnCasesReadAsTyped) {
    const std::vector<std::string> lines = parseCaseLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) expectSameMeaning(line);
}

TEST(TypingMeaning, RandomExpressionsReadAsTyped) {
    // MATHLOOM_TYPING_SEED=n runs 3000 lines of another seed, for a longer hunt.
    const char* seed = std::getenv("MATHLOOM_TYPING_SEED");
    const auto lines = seed ? test::randomLines(static_cast<std::uint32_t>(std::atoi(seed)), 3000)
                            : test::randomLines(20270105, 400);
    for (const std::string& line : lines) expectSameMeaning(line);
}

// The issue's own lines, with the field's text spelled out: these are the
// readings a person sees after typing them.
TEST(TypingMeaning, BoxesCloseWhereTheLinearReadingEndsThem) {
    struct Row {
        const char* keys;
        const char* text;
    };
    const Row rows[] = {
        {"2^10", "2^10"},
        {"x^12 - 1 = 0", "x^12 - 1 = 0"},
        {"y = x^3/3 - x", "y = (x^3)/3 - x"},
        {"1/2 + 1/3", "1/2 + 1/3"},
        {"e^(2x) + 1", "e^(2x) + 1"},
        {"integrate(x e^x, x)", "integrate(x e^x, x)"},
        {"limit(sin(x)/x, x, 0)", "limit(sin(x)/x, x, 0)"},
        {"a/b/c", "(a/b)/c"},
        {"x/y^2", "x/(y^2)"},
        {"2^3^2", "2^(3^2)"},
        {"10^-6", "10^(-6)"},
        {"5.6E3/7", "5.6E3/7"},
        {"x^2y", "x^2y"},
        {"sqrt(x + 1)", "sqrt(x + 1)"},
        {"sqrt (x + 1)^2", "sqrt(x + 1)^2"},
        {"(x+1)/(x-1)", "(x + 1)/(x - 1)"},
        {"cbrt(13.3)*tanh(7)", "cbrt(13.3)*tanh(7)"},
        {"x**2", "x^2"},
        {"1/(x+1)^2", "1/((x + 1)^2)"},
        {"1/2e5", "1/2e5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        EXPECT_EQ(typedText(r.keys), r.text);
    }
}

} // namespace
} // namespace input
