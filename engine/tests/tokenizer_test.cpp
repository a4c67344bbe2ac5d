// Lexer: token texts and UTF-16 positions, number and name rules, symbol
// forms, refused characters and invalid UTF-8; plus the Unicode classes.
#include "engine/syntax/math_error.h"
#include "engine/syntax/tokenizer.h"
#include "engine/syntax/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace engine {
namespace {

// "num:2 ident:x op:^ ..." with positions when asked: "num:2@0".
std::string describe(const TokenList& tokens, bool withPositions) {
    std::string out;
    for (const Token& t : tokens) {
        // Eof is left out so that rows need not spell it; its position and uniqueness are checked
        // by ListEndsWithOneEofAtTheTextLength.
        if (t.type == TokenType::Eof) break;
        if (!out.empty()) out += " ";
        out += std::string(tokenTypeText(t.type)) + ":" + t.value;
        if (withPositions) out += "@" + std::to_string(t.pos);
    }
    return out;
}

// Puts success and refusal into one string form, so a single table can hold both. Only MathError
// is turned into text; another exception type would escape and fail the test.
std::string lex(const std::string& text, bool withPositions = false) {
    try {
        return describe(tokenize(text), withPositions);
    } catch (const MathError& e) {
        // An error that carries no position prints as -1, which cannot match a row that expects a
        // real offset.
        return "error " + std::to_string(e.pos.value_or(-1)) + " " + e.message;
    }
}

struct Row {
    std::string text;
    std::string expected;
};

// EXPECT_EQ rather than an assertion lets the remaining rows run after a mismatch, and the trace
// shows which input failed.
void checkRows(const std::vector<Row>& rows, bool withPositions = false) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(lex(row.text, withPositions), row.expected);
    }
}

TEST(Tokenizer, TokensCarryTypeTextAndPosition) {
    checkRows(
        {
            {"2x^2 + sin(θ)",
             "num:2@0 ident:x@1 op:^@2 num:2@3 op:+@5 ident:sin@7 op:(@10 ident:θ@11 op:)@12"},
            {"  f'(a) ", "ident:f@2 op:'@3 op:(@4 ident:a@5 op:)@6"},
        },
        true);
}

TEST(Tokenizer, ListEndsWithOneEofAtTheTextLength) {
    struct EofRow {
        std::string text;
        int pos;
    };
    // The end position counts skipped text too: the comment in "1 // note" yields no token, yet
    // Eof sits at 9. In the last row 𝑥 takes two units, so 4 + 2 gives 6.
    for (const EofRow& row : std::vector<EofRow>{{"", 0}, {"x  ", 3}, {"1 // note", 9}, {"가 + 𝑥", 6}}) {
        SCOPED_TRACE(row.text);
        TokenList tokens = tokenize(row.text);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.back().type, TokenType::Eof);
        EXPECT_EQ(tokens.back().value, "");
        EXPECT_EQ(tokens.back().pos, row.pos);
        // Writing i + 1 < size() avoids subtracting from an unsigned size and leaves out the final
        // Eof.
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) EXPECT_NE(tokens[i].type, TokenType::Eof);
    }
}

// 𝑥 is a surrogate pair filling units 0 and 1, so after the space the plus lands on 3. In the last
// row π becomes the two-letter value "pi", so a token's value length does not give its length in
// the source.
TEST(Tokenizer, PositionsCountUtf16Units) {
    checkRows(
        {
            {"𝑥 + y", "ident:𝑥@0 op:+@3 ident:y@5"},
            {"가나 = 1", "ident:가나@0 op:=@3 num:1@5"},
            {"é·π", "ident:é@0 op:*@1 ident:pi@2"},
        },
        true);
}

// An exponent counts only when digits follow, so "2e+" falls back to 2, e and +. A based literal
// is all or nothing: in "0b102" the 2 is not binary, so the number is just 0 and "b102" becomes a
// name. Decimals differ, as "1e5x" keeps 1e5 and starts a name at x.
TEST(Tokenizer, NumberLiterals) {
    checkRows({
        {"2.", "num:2."},
        {".5", "num:.5"},
        {"1.25e-3", "num:1.25e-3"},
        {"1E+5", "num:1E+5"},
        {"1e5x", "num:1e5 ident:x"},
        {"2e", "num:2 ident:e"},
        {"2e+", "num:2 ident:e op:+"},
        {"2.5.3", "num:2.5 num:.3"},
        {"1//2", "num:1"},
        {"0x1F", "num:0x1F"},
        {"0XfF", "num:0XfF"},
        {"0b101", "num:0b101"},
        {"0O17", "num:0O17"},
        {"0b102", "num:0 ident:b102"},
        {"0xfg", "num:0 ident:xfg"},
        {"0o8", "num:0 ident:o8"},
        {"0x", "num:0 ident:x"},
        {"0b1_", "num:0 ident:b1_"},
        {"0b1²", "num:0 ident:b1²"},
        {"0x1F+1", "num:0x1F op:+ num:1"},
        {"007", "num:007"},
    });
}

// Superscripts and subscripts are part of the name, so "x²" is one identifier and not a power.
// Words such as "let" get no token type of their own here.
TEST(Tokenizer, NamesContinueOverLettersNumbersAndUnderscores) {
    checkRows({
        {"x1 a_1 log_2 x_", "ident:x1 ident:a_1 ident:log_2 ident:x_"},
        {"x² x₁ a½ θ", "ident:x² ident:x₁ ident:a½ ident:θ"},
        {"넓이 반지름r", "ident:넓이 ident:반지름r"},
        {"ㄱㅏ ℝ µ", "ident:ㄱㅏ ident:ℝ ident:µ"},
        {"Ωmega Жx", "ident:Ωmega ident:Жx"},
        {"let x", "ident:let ident:x"},
    });
}

// π counts as a letter, so inside "aπ" it stays in the name, while at a token start it is a whole
// token and "πr" splits. √ and ∞ are not letters and end a name wherever they appear.
TEST(Tokenizer, SymbolsBecomeNamesOnlyWhereATokenStarts) {
    checkRows({
        {"π τ √ ∛ ∞", "ident:pi ident:tau ident:sqrt ident:cbrt ident:inf"},
        {"πr", "ident:pi ident:r"},
        {"aπ bτ", "ident:aπ ident:bτ"},
        {"x√2", "ident:x ident:sqrt num:2"},
        {"a∞", "ident:a ident:inf"},
        {"2π", "num:2 ident:pi"},
    });
}

TEST(Tokenizer, TypographicOperatorsTakeTheirAsciiForm) {
    checkRows({
        {"a×b·c⋅d∗e", "ident:a op:* ident:b op:* ident:c op:* ident:d op:* ident:e"},
        {"a÷b−c–d", "ident:a op:/ ident:b op:- ident:c op:- ident:d"},
        {"a≤b≥c≠d", "ident:a op:<= ident:b op:>= ident:c op:!= ident:d"},
        {"30°", "num:30 op:°"},
        {"2**3", "num:2 op:^ num:3"},
    });
}

// Matching is greedy from the left: "2***3" takes ** first, which reads as ^, and leaves a single
// *. A space breaks a match, so "! =" stays two operators.
TEST(Tokenizer, LongestOperatorWins) {
    checkRows({
        {"x!=3", "ident:x op:!= num:3"},
        {"x! =3", "ident:x op:! op:= num:3"},
        {"a<=b>=c", "ident:a op:<= ident:b op:>= ident:c"},
        {"2***3", "num:2 op:^ op:* num:3"},
        {"([{}])|,;:'", "op:( op:[ op:{ op:} op:] op:) op:| op:, op:; op:: op:'"},
    });
}

TEST(Tokenizer, UnicodeWhiteSpaceIsSkipped) {
    checkRows({
        {"1\t+\n2", "num:1 op:+ num:2"},
        {"1\u00A0+\u30002", "num:1 op:+ num:2"},
        {"a\u2003b\u2009c\u202Fd", "ident:a ident:b ident:c ident:d"},
    });
}

// An underscore may continue a name but not start one, and a dot needs a digit beside it. The
// position is in UTF-16 units, hence 2 after 𝑥.
TEST(Tokenizer, RefusedCharactersNameThemselvesAtTheirPosition) {
    checkRows({
        {"3 % 2", "error 2 Unexpected character \"%\""},
        {"a & b", "error 2 Unexpected character \"&\""},
        {"_", "error 0 Unexpected character \"_\""},
        {"x + .", "error 4 Unexpected character \".\""},
        {"a\\b", "error 1 Unexpected character \"\\\""},
        {"x@", "error 1 Unexpected character \"@\""},
        {"x ∑", "error 2 Unexpected character \"∑\""},
        {"𝑥💡", "error 2 Unexpected character \"💡\""},
        {"a\u200Bb", "error 1 Unexpected character \"\u200B\""},
    });
}

// The rows cover a stray byte, a lone continuation byte, truncated sequences, an overlong form, an
// encoded surrogate and a value above U+10FFFF. The error points at the start of the broken
// sequence.
TEST(Tokenizer, InvalidUtf8IsRefusedAsAReplacementCharacter) {
    const std::string replacement = "\uFFFD";
    checkRows({
        {"x\xFF", "error 1 Unexpected character \"" + replacement + "\""},
        {"\x80x", "error 0 Unexpected character \"" + replacement + "\""},
        {"1 + \xE2\x82", "error 4 Unexpected character \"" + replacement + "\""},
        {"\xC0\x80", "error 0 Unexpected character \"" + replacement + "\""},
        {"\xED\xA0\x80", "error 0 Unexpected character \"" + replacement + "\""},
        {"\xF4\x90\x80\x80", "error 0 Unexpected character \"" + replacement + "\""},
        {"ab\xCE", "error 2 Unexpected character \"" + replacement + "\""},
    });
}

TEST(Tokenizer, ArbitraryBytesEitherLexOrFailInsideTheText) {
    // The fixed seed makes a failing input repeatable with the same standard library.
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        for (int n = 0; n < 24; ++n) text += static_cast<char>(byte(rng));
        try {
            TokenList tokens = tokenize(text);
            EXPECT_EQ(tokens.back().pos, utf16Length(text));
        } catch (const MathError& e) {
            ASSERT_TRUE(e.pos.has_value());
            // Strictly less, because an error must point at a character in the text, whereas Eof
            // may sit at its very end.
            ASSERT_LT(*e.pos, utf16Length(text));
        }
    }
}

TEST(Utf8, DecodesWithByteAndUtf16Offsets) {
    auto cps = decodeUtf8("a\u00E9\uAC00\U0001D465b");
    // The loop indexes two five-entry arrays, so the count must hold before it runs.
    ASSERT_EQ(cps.size(), 5u);
    // The characters take 1, 2, 3, 4 and 1 bytes but 1, 1, 1, 2 and 1 units, so the two offsets
    // drift apart.
    const int bytes[] = {0, 1, 3, 6, 10};
    const int units[] = {0, 1, 2, 3, 5};
    for (std::size_t i = 0; i < cps.size(); ++i) {
        EXPECT_EQ(cps[i].byteOffset, bytes[i]) << i;
        EXPECT_EQ(cps[i].utf16Offset, units[i]) << i;
    }
    EXPECT_EQ(cps[3].value, U'\U0001D465');
    EXPECT_EQ(utf16Length("a\u00E9\uAC00\U0001D465b"), 6);
}

TEST(Utf8, ReplacesEachBrokenSequenceWithoutSwallowingTheNext) {
    // A truncated three-byte sequence followed by a valid letter.
    auto cps = decodeUtf8("\xE2\x82x");
    // Both bytes of the cut sequence collapse into one replacement, and the x after them survives.
    ASSERT_EQ(cps.size(), 2u);
    EXPECT_EQ(cps[0].value, kReplacementCharacter);
    EXPECT_EQ(cps[1].value, U'x');
    EXPECT_EQ(encodeUtf8(U'\uAC00'), "\uAC00");
    // A lone surrogate has no valid UTF-8 form, so the replacement character is encoded instead.
    EXPECT_EQ(encodeUtf8(0xD800), "\uFFFD");
}

TEST(Utf8, ClassifiesLettersNumbersAndSpaces) {
    for (char32_t c : {U'a', U'Z', U'é', U'ß', U'π', U'τ', U'θ', U'Ω', U'Ж', U'가', U'힣', U'ㄱ', U'ᄀ',
                       U'中', U'µ', U'ℝ', U'\U0001D465'})
        EXPECT_TRUE(isUnicodeLetter(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U'1', U'∞', U'√', U'∛', U'×', U'÷', U'°', U'·', U'²', U'_', U' ', U'∑', U'\uFFFD'})
        EXPECT_FALSE(isUnicodeLetter(c)) << static_cast<unsigned>(c);
    // The class is wider than decimal digits, taking in fractions and Roman numerals; names such
    // as "a½" rely on that.
    for (char32_t c : {U'0', U'9', U'²', U'³', U'¹', U'⁰', U'⁹', U'₀', U'₉', U'½', U'¾', U'⅓', U'Ⅻ', U'٣'})
        EXPECT_TRUE(isUnicodeNumber(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U'a', U'π', U'∞', U'.'}) EXPECT_FALSE(isUnicodeNumber(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U' ', U'\t', U'\n', U'\u00A0', U'\u2003', U'\u3000', U'\u2028'})
        EXPECT_TRUE(isUnicodeSpace(c)) << static_cast<unsigned>(c);
    // Zero-width characters are not white space, which is why the lexer refuses U+200B instead of
    // skipping it.
    for (char32_t c : {U'x', U'\u200B', U'\uFEFF'})
        EXPECT_FALSE(isUnicodeSpace(c)) << static_cast<unsigned>(c);
}

} // namespace
} // namespace engine
