// The typesetting conversions: text -> TeX and TeX -> text against the case
// file, the readable forms, and the property that a line read back from its
// own TeX is the same statement (the math field loads and saves lines this way).
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/tests/case_file.h"
#include "engine/tests/parse_case_file.h"
#include "engine/tests/sexpr.h"
#include "engine/typeset/readable_text.h"
#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

const std::string kCaseFile = "tex_cases.txt";

struct TexCase {
    int line = 0;
    std::string input;
    std::string expected;
};

// The case file's sections ("@tex", "@untex", ...), each a list of cases.
std::map<std::string, std::vector<TexCase>> readSections() {
    std::map<std::string, std::vector<TexCase>> sections;
    std::string current;
    for (const testing::CaseLine& line : testing::readCaseLines(testing::casePath(kCaseFile))) {
        if (line.text[0] == '@') {
            current = line.text.substr(1);
            continue;
        }
        TexCase c{line.line, line.text, ""};
        std::size_t sep = line.text.find(" ==> ");
        if (sep != std::string::npos) {
            c.input = line.text.substr(0, sep);
            c.expected = line.text.substr(sep + 5);
        } else if (line.text.size() >= 4 && line.text.compare(line.text.size() - 4, 4, " ==>") == 0) {
            c.input = line.text.substr(0, line.text.size() - 4);
        }
        sections[current].push_back(c);
    }
    return sections;
}

std::string where(const TexCase& c) { return kCaseFile + ":" + std::to_string(c.line) + ": " + c.input; }

// The statement as an S-expression, or the parse error's message.
std::string reading(const std::string& line) {
    try {
        return test::sexpr(parseStatement(line));
    } catch (const MathError& e) {
        return "error " + e.message;
    }
}

void checkSection(const std::string& name, std::string (*convert)(std::string_view)) {
    const auto sections = readSections();
    auto it = sections.find(name);
    ASSERT_NE(it, sections.end()) << "no @" << name << " section in " << kCaseFile;
    for (const TexCase& c : it->second) {
        SCOPED_TRACE(where(c));
        EXPECT_EQ(convert(c.input), c.expected);
    }
}

TEST(TextToTex, MatchesTheCaseFile) {
    checkSection("tex", [](std::string_view text) { return textToTex(text); });
}

TEST(TextToTex, DisplayModeMatchesTheCaseFile) {
    checkSection("display", [](std::string_view text) { return textToTex(text, true); });
}

TEST(TexToText, MatchesTheCaseFile) { checkSection("untex", texToText); }

TEST(ReadableText, PrettyGuideMatchesTheCaseFile) { checkSection("pretty", prettyGuide); }

TEST(ReadableText, PlainGuideMatchesTheCaseFile) { checkSection("plain", plainGuide); }

void expectSameStatementThroughTex(const std::string& line, const std::string& trace) {
    SCOPED_TRACE(trace);
    std::string tex = textToTex(line);
    std::string back = texToText(tex);
    EXPECT_EQ(reading(back), reading(line)) << "TeX: " << tex << "\nread back: " << back;
}

TEST(TexRoundTrip, CorpusLinesReadBackAsTheSameStatement) {
    const auto sections = readSections();
    auto it = sections.find("roundtrip");
    ASSERT_NE(it, sections.end());
    for (const TexCase& c : it->second) expectSameStatementThroughTex(c.input, where(c));
}

// Every line of the parser's corpus that parses, including its edge cases.
TEST(TexRoundTrip, ParserCorpusReadsBackAsTheSameStatement) {
    int checked = 0;
    for (const test::ParseCase& c : test::readParseCases()) {
        if (c.expected.rfind("error", 0) == 0) continue;
        ++checked;
        expectSameStatementThroughTex(c.input, "parse_cases.txt:" + std::to_string(c.line) + ": " + c.input);
    }
    EXPECT_GT(checked, 0);
}

// A function written before a fraction: the field's \sin\frac{x}{2} means
// sin(x/2), while the line sin x/2 means (sin x)/2 and must not be shown as
// the former.
TEST(TexRoundTrip, FunctionAndFractionKeepTheirMeaning) {
    EXPECT_EQ(reading(texToText("\\sin\\frac{x}{2}")), reading("sin(x/2)"));
    EXPECT_EQ(reading(texToText("\\ln\\frac{a}{b}")), reading("ln(a/b)"));
    EXPECT_EQ(reading(texToText("\\sin^{2}\\frac{x}{2}")), reading("sin(x/2)^2"));
    EXPECT_EQ(reading(texToText(textToTex("sin x/2"))), reading("sin(x)/2"));
    EXPECT_NE(reading(texToText(textToTex("sin x/2"))), reading("sin(x/2)"));
    EXPECT_EQ(reading(texToText(textToTex("1/sin x"))), reading("1/sin(x)"));
}

TEST(TexRoundTrip, DisplayFormKeepsTheValueOfProducts) {
    // Display TeX is for reading, but it must still mean the same number.
    EXPECT_EQ(reading(texToText(textToTex("2x/3", true))), reading("(2/3)x"));
    EXPECT_EQ(reading(texToText(textToTex("2*x", true))), reading("2x"));
}

TEST(TexConversion, HostileInputFinishesWithoutCrashing) {
    const std::vector<std::string> texts = {
        std::string(5000, '('),
        std::string(5000, '-') + "x",
        std::string(5000, '|'),
        std::string(5000, '['),
        std::string(3000, '{'),
        "sin " + std::string(3000, '^'),
        std::string(2000, 'x') + "^" + std::string(2000, '2'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_FALSE(textToTex(text).empty());
    }
    std::string nested;
    for (int i = 0; i < 3000; ++i) nested += "\\frac{";
    const std::vector<std::string> texs = {
        std::string(5000, '{') + "x" + std::string(5000, '}'),
        nested,
        std::string(3000, '^'),
        "\\begin{cases}" + std::string(2000, '&'),
        "\\left(\\left(\\left(",
        "\\",
        "\\frac",
        "\\sqrt[",
        "x_",
    };
    for (const std::string& tex : texs) {
        SCOPED_TRACE(tex.substr(0, 20));
        texToText(tex);
    }
}

} // namespace
} // namespace engine
