// Parser: the case file of readings and errors, the shapes a flat rendering
// cannot show, and the guards against hostile input.
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/utf8.h"
#include "engine/tests/parse_case_file.h"
#include "engine/tests/sexpr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace engine {
namespace {

// Folds both results of a parse into one string, so a reading and an error compare with the case
// file in the same way. An error without a position shows "-" in its place, which keeps it apart
// from an error at position 0.
std::string outcome(const std::string& input) {
    try {
        return test::sexpr(parseStatement(input));
    } catch (const MathError& e) {
        return "error " + (e.pos ? std::to_string(*e.pos) : std::string("-")) + " " + e.message;
    }
}

TEST(Parser, ReadsEveryLineOfTheCaseFileAsWritten) {
    auto cases = test::readParseCases();
    // A file that cannot be opened gives an empty list, and the loop below would then pass without
    // checking a thing.
    ASSERT_FALSE(cases.empty()) << "case file not found: " << test::parseCaseFilePath();
    const std::string path = test::parseCaseFilePath();
    for (const auto& c : cases) {
        std::string got = outcome(c.input);
        // The failure is reported at the case's own line in the case file, and the loop goes on,
        // so one run lists all the mismatches.
        if (got != c.expected)
            ADD_FAILURE_AT(path.c_str(), c.line)
                << "input:    " << c.input << "\nexpected: " << c.expected << "\ngot:      " << got;
    }
}

// The chain becomes two relations, 0 < x and x < 1. The last check compares the node pointers, not
// what the nodes contain: both relations must hold the same x node, which their printed forms
// could not show.
TEST(Parser, RestrictionChainSharesItsMiddleTerm) {
    Statement s = parseStatement("y = x {0 < x < 1}");
    ASSERT_TRUE(s.restriction);
    ASSERT_EQ(s.restriction->size(), 2u);
    const auto* first = (*s.restriction)[0]->as<RelNode>();
    const auto* second = (*s.restriction)[1]->as<RelNode>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->right, second->left);
}

TEST(Parser, StatementsWithoutBracesHaveNoRestriction) {
    // The last text has braces too, but its colon makes it a piecewise expression, not a
    // restriction.
    for (const char* text : {"", "x", "y = x", "let a = 1", "{x < 0: 1}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseStatement(text).restriction.has_value());
    }
}

TEST(Parser, ParserMadeCallsHaveNoPrimes) {
    // One line brings out three calls that are not written as calls: the braces give piecewise,
    // "or" gives its first argument and the degree sign its second. Their primes must be 0, since
    // sexpr prints a primed call in another form.
    NodePtr tree = parseExpression("{0 < x < 1 or x > 2: 30°, 0}");
    const auto* piecewise = tree->as<CallNode>();
    ASSERT_TRUE(piecewise);
    EXPECT_EQ(piecewise->name, "piecewise");
    EXPECT_EQ(piecewise->primes, 0);
    const auto* orCall = piecewise->args[0]->as<CallNode>();
    ASSERT_TRUE(orCall);
    EXPECT_EQ(orCall->primes, 0);
    const auto* degrees = piecewise->args[1]->as<CallNode>();
    ASSERT_TRUE(degrees);
    EXPECT_EQ(degrees->name, "degrees");
    EXPECT_EQ(degrees->primes, 0);
}

TEST(ParseExpression, AcceptsExactlyOneExpression) {
    struct Row {
        const char* text;
        const char* expected;
    };
    // Positions count from 0: in "(x + 1))" the second closing bracket is at 7. Relations,
    // restrictions and definitions, which parseStatement reads, are refused here at the symbol or
    // word that starts the extra part.
    const Row rows[] = {
        {"x^2 + 1", "(+ (^ x 2) 1)"},
        {"x^2 if x > 0, 0", "(piecewise (> x 0) (^ x 2) 0)"},
        {"piecewise(x > 0, 1, 0)", "(piecewise (> x 0) 1 0)"},
        {"x = 2", "error 2 Unexpected \"=\""},
        {"x < 1 < 2", "error 2 Unexpected \"<\""},
        {"x {x > 0}", "error 2 Unexpected \"{\""},
        {"let a = 2", "error 0 \"let\" can only start a line"},
        {"", "error 0 Expression ends too early"},
        {"(x + 1))", "error 7 Unmatched \")\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string got;
        try {
            got = test::sexpr(parseExpression(row.text));
        } catch (const MathError& e) {
            // A missing position becomes -1, which matches no row, so it fails the comparison
            // instead of throwing.
            got = "error " + std::to_string(e.pos.value_or(-1)) + " " + e.message;
        }
        EXPECT_EQ(got, row.expected);
    }
}

// --- hostile input ---

std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Passes only if parsing throws a MathError with this message and a position inside the text. The
// position counts UTF-16 units, not bytes: a square root sign is three bytes in UTF-8 but one
// unit. The end of the text is allowed, as an error can lie just after the last character.
void expectFailure(const std::string& text, const std::string& message) {
    try {
        parseStatement(text);
        ADD_FAILURE() << "parsed without error";
    } catch (const MathError& e) {
        EXPECT_EQ(e.message, message);
        // Must stop here when there is no position, because the next lines dereference it.
        ASSERT_TRUE(e.pos.has_value());
        EXPECT_GE(*e.pos, 0);
        EXPECT_LE(*e.pos, utf16Length(text));
    }
}

// Exactly kMaxNesting levels must still parse, for brackets, signs and exponents alike. Together
// with the "one past the limit" row of the next test this fixes the limit from both sides.
TEST(Parser, NestingUpToTheLimitParses) {
    EXPECT_NO_THROW(parseStatement(repeat("(", kMaxNesting) + "x" + repeat(")", kMaxNesting)));
    EXPECT_NO_THROW(parseStatement(repeat("-", kMaxNesting) + "x"));
    EXPECT_NO_THROW(parseStatement("2" + repeat("^2", kMaxNesting)));
}

TEST(Parser, DeepNestingFailsCleanly) {
    const std::string tooDeep = "This line is nested too deeply";
    struct Row {
        const char* name;
        std::string text;
    };
    // The unclosed rows must report the depth, not a missing bracket, so the parser has to give up
    // on the way in. Signs, exponents and calls without brackets are here because they nest just
    // as deeply without any bracket to count.
    const Row rows[] = {
        {"brackets", repeat("(", 10000)},
        {"closed brackets", repeat("(", 10000) + "1" + repeat(")", 10000)},
        {"one past the limit", repeat("(", kMaxNesting + 1) + "x" + repeat(")", kMaxNesting + 1)},
        {"lists", repeat("[", 10000)},
        {"braces", repeat("{", 10000)},
        {"bars", repeat("|", 10000)},
        {"calls", repeat("f(", 10000)},
        {"minus signs", repeat("-", 100000) + "x"},
        {"plus signs", repeat("+", 100000) + "x"},
        {"exponents", "2" + repeat("^2", 5000)},
        {"signed exponents", "2" + repeat("^-2", 5000)},
        {"parenless calls", repeat("sin ", 5000) + "x"},
        {"square roots", repeat("\u221A", 5000) + "2"},
        {"nested cases", repeat("{x < 0: ", 3000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectFailure(row.text, tooDeep);
    }
}

TEST(Parser, OverlongExpressionsFailCleanly) {
    // These chains nest no brackets and get a message of their own. 900 additions pass and 3000 do
    // not.
    const std::string tooLong = "This expression is too long to work with";
    expectFailure("1" + repeat("+1", 3000), tooLong);
    expectFailure("x" + repeat(" x", 3000), tooLong);
    expectFailure("x" + repeat("!", 5000), tooLong);
    expectFailure("x" + repeat("\u00B0", 5000), tooLong);
    expectFailure("f(x > 0 " + repeat("and x > 0 ", 3000) + ")", tooLong);
    // Long but shallow lines are fine.
    EXPECT_NO_THROW(parseStatement("1" + repeat("+1", 900)));
    // Width alone is no reason to refuse: 50001 list items, or 5001 restrictions, sit side by side
    // and add no depth.
    EXPECT_NO_THROW(parseStatement("[" + repeat("1, ", 50000) + "1]"));
    EXPECT_NO_THROW(parseStatement("y = x {" + repeat("0 < x < 1, ", 5000) + "x > 0}"));
}

// Random lines of operators and brackets: each either parses or fails with a
// MathError positioned inside the line; nothing else may happen.
TEST(Parser, RandomOperatorSoupFailsCleanly) {
    const std::vector<std::string> pieces = {
        "(",      ")",      "[",      "]",  "{",   "}",      "|",      "+",      "-", "*",   "/",
        "^",      "!",      "=",      "<",  ">",   "<=",     "!=",     ",",      ";", ":",   "'",
        "\u00B0", "\u221A", "\u03C0", "x",  "y",   "1",      "2.5",    "0x1F",   " ", "sin", "f",
        "if",     "else",   "and",    "or", "let", "\u00D7", "\u2212", "\uAC00",
    };
    // The fixed seed gives the same lines on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int line = 0; line < 300; ++line) {
        std::string text;
        while (text.size() < 4000) text += pieces[pick(rng)];
        // Only MathError is caught. Any other exception leaves the test body and fails the test.
        try {
            parseStatement(text);
        } catch (const MathError& e) {
            ASSERT_TRUE(e.pos.has_value()) << text;
            ASSERT_GE(*e.pos, 0) << text;
            ASSERT_LE(*e.pos, utf16Length(text)) << text;
        }
    }
}

// Unlike the mix of whole symbols above, these bytes can be broken UTF-8 or zero bytes, and the
// text can be empty. utf16Length must cope with the same bytes, since the bound on the position
// comes from it.
TEST(Parser, ArbitraryBytesFailCleanly) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 64);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = length(rng); n > 0; --n) text += static_cast<char>(byte(rng));
        try {
            parseStatement(text);
        } catch (const MathError& e) {
            ASSERT_TRUE(e.pos.has_value());
            ASSERT_LE(*e.pos, utf16Length(text));
        }
    }
}

} // namespace
} // namespace engine
