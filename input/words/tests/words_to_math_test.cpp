/*
 * Runs phrases through wordsToMath and compares the line text, the readable flag and the command
 * with the expected ones. Four tests are tables of Case rows handed to expectCases: English
 * requests, Korean requests, phrases that give no readable line, and readings that differ from
 * what a student means. The other two feed long or malformed phrases under a time bound, and call
 * finish directly without the language rules.
 */
#include "input/words/words_to_math.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using input::WordsCommand;
using input::wordsToMath;

// One table row: the phrase typed in, then the three fields of the result it has to give. Where ok
// is true, text is the line as finish prints it, with its own spacing and brackets; where ok is
// false, it is empty or the line that did not parse.
struct Case {
    const char* phrase;
    const char* text;
    bool ok;
    WordsCommand command;
};

// Short names for the commands, which keep a table row on one line.
constexpr auto None = WordsCommand::None;
constexpr auto Diff = WordsCommand::Diff;
constexpr auto Integrate = WordsCommand::Integrate;
constexpr auto Limit = WordsCommand::Limit;
constexpr auto Solve = WordsCommand::Solve;
constexpr auto Factor = WordsCommand::Factor;
constexpr auto Expand = WordsCommand::Expand;
constexpr auto Simplify = WordsCommand::Simplify;
constexpr auto Graph = WordsCommand::Graph;
constexpr auto Stats = WordsCommand::Stats;

// Uses EXPECT and not ASSERT, so one wrong phrase does not hide the results of the rows after it.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // All rows fail at the same source lines; the trace adds the phrase that tells them apart.
        SCOPED_TRACE(c.phrase);
        const input::WordsResult r = wordsToMath(c.phrase);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.ok, c.ok);
        // Names are compared instead of enum values, so a failure prints diff or solve rather than
        // a number. One side is a std::string, which makes this a comparison of characters and not
        // of two pointers.
        EXPECT_EQ(input::wordsCommandText(r.command), std::string(input::wordsCommandText(c.command)));
    }
}

// These phrases hold no Hangul syllable, so wordsToMath lower-cases them and hands them to
// englishRules. Capitals and end marks must make no difference: "WORK OUT 6 TIMES 7!" has lost its
// "!" and its capitals before a rule sees it.
TEST(WordsToMath, EnglishRequestsAsStudentsWriteThem) {
    // Several rows guard a default. The variable is x unless the phrase names another, as "d/dt",
    // "for t" and "with respect to y" do. A solve request without a relation gets "= 0", and one
    // with a relation keeps it. Plot rows put "y = " before an expression but leave "y > x" alone.
    // None marks plain calculations, where no command is wrapped round the line.
    expectCases({
        {"What is the derivative of x cubed?", "diff(x^3, x)", true, Diff},
        {"derivative of sin x squared", "diff(sin(x^2), x)", true, Diff},
        {"differentiate x^2 + 3x", "diff(x^2 + 3x, x)", true, Diff},
        {"find the derivative of e to the x", "diff(e^x, x)", true, Diff},
        {"d/dx x^3", "diff(x^3, x)", true, Diff},
        {"d/dt t squared", "diff(t^2, t)", true, Diff},
        {"derivative of x^2 y with respect to y", "diff(x^2*y, y)", true, Diff},
        {"Derivative of cos x.", "diff(cos(x), x)", true, Diff},
        {"second derivative of x to the 4th power", "diff(x^4, x, 2)", true, Diff},
        {"second-derivative of sin x", "diff(sin(x), x, 2)", true, Diff},
        {"the second derivative of t cubed with respect to t", "diff(t^3, t, 2)", true, Diff},
        {"integral of x squared from 0 to 2", "integrate(x^2, x, 0, 2)", true, Integrate},
        {"integrate x squared", "integrate(x^2, x)", true, Integrate},
        {"integral of 2x dx", "integrate(2x, x)", true, Integrate},
        {"antiderivative of cos x", "integrate(cos(x), x)", true, Integrate},
        {"area under x squared from 0 to 3", "integrate(x^2, x, 0, 3)", true, Integrate},
        {"integral of t dt from 0 to 1", "integrate(t, t, 0, 1)", true, Integrate},
        {"integrate sin x from 0 to pi", "integrate(sin(x), x, 0, pi)", true, Integrate},
        {"calculate the integral of x from negative one to one", "integrate(x, x, -1, 1)", true, Integrate},
        {"limit of sin x over x as x approaches 0", "limit(sin(x)/x, x, 0)", true, Limit},
        {"lim x^2 as x goes to 3", "limit(x^2, x, 3)", true, Limit},
        {"limit of (x^2 - 1)/(x - 1) as x tends to 1", "limit((x^2 - 1)/(x - 1), x, 1)", true, Limit},
        {"limit of 1/x as x -> 0", "limit(1/x, x, 0)", true, Limit},
        {"solve x squared minus 4", "solve(x^2 - 4 = 0, x)", true, Solve},
        {"solve x^2 = 9", "solve(x^2 = 9, x)", true, Solve},
        {"solve 2x plus 3 equals 7", "solve(2x + 3 = 7, x)", true, Solve},
        {"solve t squared minus 1 for t", "solve(t^2 - 1 = 0, t)", true, Solve},
        {"Solve x^2-5x+6=0", "solve(x^2 - 5x + 6 = 0, x)", true, Solve},
        {"factor x^2 - 1", "factor(x^2 - 1)", true, Factor},
        {"factorise x squared minus 9", "factor(x^2 - 9)", true, Factor},
        {"factorize x^3 - x", "factor(x^3 - x)", true, Factor},
        {"expand (x + 1)^2", "expand((x + 1)^2)", true, Expand},
        {"expand open bracket x plus 2 close bracket cubed", "expand((x + 2)^3)", true, Expand},
        {"simplify (x^2 - 1)/(x + 1)", "simplify((x^2 - 1)/(x + 1))", true, Simplify},
        {"simplify 2x plus 3x", "simplify(2x + 3x)", true, Simplify},
        {"plot sin x", "y = sin(x)", true, Graph},
        {"plot x squared", "y = x^2", true, Graph},
        {"graph y > x", "y > x", true, Graph},
        {"graph of y = 2x + 1", "y = 2x + 1", true, Graph},
        {"draw y is less than x squared", "y < x^2", true, Graph},
        {"sketch the cosine of x", "y = cos(x)", true, Graph},
        {"plot x^2 + y^2 = 4", "x^2 + y^2 = 4", true, Graph},
        {"mean of 1, 2 and 3", "mean([1, 2, 3])", true, Stats},
        {"average of 4, 8, 15", "mean([4, 8, 15])", true, Stats},
        {"median of 3, 1 and 2", "median([3, 1, 2])", true, Stats},
        {"sum of 1, 2, 3, 4", "sum([1, 2, 3, 4])", true, Stats},
        {"standard deviation of 2, 4, 4, 5", "stdev([2, 4, 4, 5])", true, Stats},
        {"stdev 1, 2, 3", "stdev([1, 2, 3])", true, Stats},
        {"what is 2 plus 3", "2 + 3", true, None},
        {"what's 7 times 8?", "7*8", true, None},
        {"calculate 10 divided by 4", "10/4", true, None},
        {"square root of 16", "sqrt(16)", true, None},
        {"the cube root of 27", "cbrt(27)", true, None},
        {"absolute value of -5", "abs(-5)", true, None},
        {"natural log of e", "ln(e)", true, None},
        {"log of 100", "log(100)", true, None},
        {"e to the power of 2", "e^2", true, None},
        {"2 to the power of 10", "2^10", true, None},
        {"3 raised to 4", "3^4", true, None},
        {"2 raised to the 3", "2^3", true, None},
        {"x to the 5th power", "x^5", true, None},
        {"twelve over three", "12/3", true, None},
        {"x is greater than or equal to 2", "x >= 2", true, None},
        {"y equals x plus one", "y = x + 1", true, None},
        {"compute 2 times open paren 3 plus 4 close paren", "2(3 + 4)", true, None},
        {"please evaluate two plus two", "2 + 2", true, None},
        {"tangent of 45", "tan(45)", true, None},
        {"hundred minus twenty", "100 - 20", true, None},
        {"x cubed minus 3x", "x^3 - 3x", true, None},
        {"WORK OUT 6 TIMES 7!", "6*7", true, None},
    });
}

// A single Hangul syllable is enough to send a phrase to koreanRules, with its case unchanged. The
// rows vary the spacing (두 번 and 두번, 인수분해 and 인수 분해), the particle after the function and the
// polite ending, which are handled by different patterns.
TEST(WordsToMath, KoreanRequestsAsStudentsWriteThem) {
    // How three rows come out: "5 빼기 2는?" loses the question mark in trimPhrase and 는 as an
    // ending, then 빼기 becomes a minus. "x^2-1을 인수분해 해줘" loses 줘 and the separate 해, while the 해 of
    // 인수분해 stays because only one ending is cut. "x가 1로 가면 (x^2-1)/(x-1)의 극한값은?" loses 은 but keeps
    // 값, and the limit pattern then reads x, 1 and the quotient.
    expectCases({
        {"x^2-5x+6=0 풀어", "solve(x^2 - 5x + 6 = 0, x)", true, Solve},
        {"2 분의 1", "1/2", true, None},
        {"x^2을 미분해 줘", "diff(x^2, x)", true, Diff},
        {"x^3의 도함수를 구하시오", "diff(x^3, x)", true, Diff},
        {"sin x 미분", "diff(sin(x), x)", true, Diff},
        {"x^3-3x 미분하면?", "diff(x^3 - 3x, x)", true, Diff},
        {"x^4를 두 번 미분해", "diff(x^4, x, 2)", true, Diff},
        {"x^4 두번 미분", "diff(x^4, x, 2)", true, Diff},
        {"x^3의 이계도함수", "diff(x^3, x, 2)", true, Diff},
        {"t^2+t를 t에 대해 미분", "diff(t^2 + t, t)", true, Diff},
        {"e^x 도함수", "diff(e^x, x)", true, Diff},
        {"자연로그 x 미분", "diff(ln(x), x)", true, Diff},
        {"x^2을 적분해 줘", "integrate(x^2, x)", true, Integrate},
        {"x^2을 0부터 2까지 적분", "integrate(x^2, x, 0, 2)", true, Integrate},
        {"0에서 1까지 x^3 정적분", "integrate(x^3, x, 0, 1)", true, Integrate},
        {"sin x를 0부터 파이까지 적분하면", "integrate(sin(x), x, 0, pi)", true, Integrate},
        {"2x+1 적분하기", "integrate(2x + 1, x)", true, Integrate},
        {"1/x 적분", "integrate(1/x, x)", true, Integrate},
        {"x가 0으로 갈 때 sin x / x의 극한", "limit(sin(x)/x, x, 0)", true, Limit},
        {"x가 2로 갈 때 x^2의 극한값", "limit(x^2, x, 2)", true, Limit},
        {"x가 1로 가면 (x^2-1)/(x-1)의 극한값은?", "limit((x^2 - 1)/(x - 1), x, 1)", true, Limit},
        {"x^2-4=0 풀기", "solve(x^2 - 4 = 0, x)", true, Solve},
        {"2x+3=7을 풀어 주세요", "solve(2x + 3 = 7, x)", true, Solve},
        {"x^2-9의 해", "solve(x^2 - 9 = 0, x)", true, Solve},
        {"x^2-3x+2=0의 근을 구하시오", "solve(x^2 - 3x + 2 = 0, x)", true, Solve},
        {"x^2+2x+1=0의 해를 구하시오", "solve(x^2 + 2x + 1 = 0, x)", true, Solve},
        {"x^2-5x+6=0을 풀어줘", "solve(x^2 - 5x + 6 = 0, x)", true, Solve},
        {"x^2 - 2x = 0 풀이", "solve(x^2 - 2x = 0, x)", true, Solve},
        {"x^2-1 인수분해", "factor(x^2 - 1)", true, Factor},
        {"x^2-1을 인수분해 해줘", "factor(x^2 - 1)", true, Factor},
        {"x^2+5x+6을 인수 분해하세요", "factor(x^2 + 5x + 6)", true, Factor},
        {"x^2+2x+1을 인수분해하면", "factor(x^2 + 2x + 1)", true, Factor},
        {"(x+1)^2 전개", "expand((x + 1)^2)", true, Expand},
        {"(x+2)(x-3)을 전개해 줘", "expand((x + 2)(x - 3))", true, Expand},
        {"(a+b)^3 전개하기", "expand((a + b)^3)", true, Expand},
        {"(x^2-1)/(x-1) 간단히", "simplify((x^2 - 1)/(x - 1))", true, Simplify},
        {"x+x+x 정리해", "simplify(x + x + x)", true, Simplify},
        {"2x+3x 간단히 하세요", "simplify(2x + 3x)", true, Simplify},
        {"y=x^2 그래프", "y = x^2", true, Graph},
        {"sin x 그래프 그리기", "y = sin(x)", true, Graph},
        {"y=2x+1 그려 줘", "y = 2x + 1", true, Graph},
        {"x^2+y^2=4 그려", "x^2 + y^2 = 4", true, Graph},
        {"y<x 그래프", "y < x", true, Graph},
        {"탄젠트 세타 그래프", "y = tan(θ)", true, Graph},
        {"1, 2, 3의 평균", "mean([1, 2, 3])", true, Stats},
        {"3 5 7 중앙값", "median([3, 5, 7])", true, Stats},
        {"1,2,3,4의 합", "sum([1, 2, 3, 4])", true, Stats},
        {"2, 4, 4, 5의 표준편차", "stdev([2, 4, 4, 5])", true, Stats},
        {"2 더하기 3", "2 + 3", true, None},
        {"5 빼기 2는?", "5 - 2", true, None},
        {"3 곱하기 4 계산해 줘", "3*4", true, None},
        {"12 나누기 4의 값", "12/4", true, None},
        {"3 분의 2 더하기 1", "2/3 + 1", true, None},
        {"4의 제곱근", "sqrt(4)", true, None},
        {"루트 2", "sqrt(2)", true, None},
        {"x의 제곱", "x^2", true, None},
        {"x 의 세제곱", "x^3", true, None},
        {"2의 10제곱", "2^10", true, None},
        {"-3의 절댓값", "abs(-3)", true, None},
        {"절댓값 x", "abs(x)", true, None},
        {"사인 x", "sin(x)", true, None},
        {"코사인 파이", "cos(pi)", true, None},
        {"로그 100", "log(100)", true, None},
        {"괄호 열고 x 플러스 1 괄호 닫고 의 제곱", "(x + 1)^2", true, None},
        {"2+3은", "2 + 3", true, None},
        {"1 마이너스 x", "1 - x", true, None},
    });
}

// Phrases made only of end marks and spaces trim to nothing, and wordsToMath returns an empty
// result before a rule runs. "derivative of" does reach the rules: its function is empty, so
// "diff(, x)" does not parse, yet text and command are kept.
TEST(WordsToMath, EmptyAndUnreadablePhrasesCannotBeAdded) {
    expectCases({
        {"?", "", false, None},
        {"", "", false, None},
        {"   .  ", "", false, None},
        {"？", "", false, None},
        // The rules turn "one half" into "1 1/2", which is no line.
        {"one half", "1 1/2", false, None},
        {"derivative of", "diff(, x)", false, Diff},
    });
}

// Phrases that the rules read otherwise than a student means. They stay as the rules read them; the
// parser takes Hangul words for names, so several are "readable" lines that mean nothing.
TEST(WordsToMath, KnownMisreadings) {
    // Two rows traced: "x^2+2x+1=0의 해를 구해 줘" loses 줘 and 구해, which leaves 해를 at the end where the
    // solve pattern wants 해. It falls through to the plain calculation, both particles go, and 해
    // is left beside the 0. In "x^2y를 y에 대하여 미분하시오" the variable is taken out, but 미분 is not at
    // the end, so no keyword matches and the whole word stays as a factor. A rule change that
    // alters such a reading needs its row changed too.
    expectCases({
        // sin x squared is sin(x^2): the rules square the argument, not the sine.
        {"simplify sin x squared plus cos x squared", "simplify(sin(x^2) + cos(x^2))", true, Simplify},
        // Ordinal words are not numbers.
        {"x to the fourth", "x*to*fourth", true, None},
        // "to the power of" comes before "raised to", which leaves the word raised behind.
        {"3 raised to the power of 4", "3raised^4", true, None},
        // "half of" keeps both numbers side by side.
        {"half of 10", "1/2 10", false, None},
        // 하시오 is not one of the endings dropped.
        {"x^2y를 y에 대하여 미분하시오", "x^2*y*미분하시오", true, None},
        // A particle on 그래프 before 그려 is not part of any keyword.
        {"y=x^2의 그래프를 그려 줘", "y = x^2*그래프", true, Graph},
        // A condition is not a rule.
        {"x=3일 때 x^2의 값", "x = 3일*때*x^2", true, None},
        // 무한대 has no word symbol.
        {"x가 무한대로 갈 때 1/x의 극한", "limit(1/x, x, 무한대)", true, Limit},
        // 를 구해 is not an ending; only 를 구하시오 is.
        {"x^2+2x+1=0의 해를 구해 줘", "x^2 + 2x + 1 = 0해", true, None},
    });
}

// Phrases that are too long, malformed or repetitive have to come back with a result in bounded
// time. The clock runs over the whole test, so the bound at the end covers all the calls together.
TEST(WordsToMath, BadInputAnswersQuickly) {
    // steady_clock does not jump when the system time is set, which would spoil the difference
    // taken at the end.
    const auto started = std::chrono::steady_clock::now();
    // 4001 and 4000 characters sit on either side of the phrase limit. The empty text shows that
    // the length check refused the phrase, because finish keeps the text of a line it cannot
    // parse.
    const std::string longPhrase(4001, 'x');
    EXPECT_FALSE(wordsToMath(longPhrase).ok);
    EXPECT_TRUE(wordsToMath(longPhrase).text.empty());
    EXPECT_TRUE(wordsToMath(std::string(4000, '1')).ok);

    // Invalid UTF-8 is replaced, so what comes back is always valid text.
    const input::WordsResult invalid = wordsToMath("derivative of x\xff\xfe squared");
    // 0xFF and 0xFE cannot occur in UTF-8, so each becomes one U+FFFD. The marks pass through the
    // rules into the text, and the line is not readable.
    EXPECT_FALSE(invalid.ok);
    EXPECT_NE(invalid.text.find("\xEF\xBF\xBD"), std::string::npos);
    // ED A0 80 would decode to U+D800. sanitizeUtf8 refuses the three bytes one at a time, so
    // three U+FFFD stand before 미분.
    EXPECT_FALSE(wordsToMath("\xed\xa0\x80 미분").ok); // a lone surrogate
    // The emoji is valid UTF-8 and passes sanitizeUtf8 unchanged; it is the finished line that
    // cannot be read.
    EXPECT_FALSE(wordsToMath("plot 😀").ok);
    // finish stores the command before it parses, so the command is reported even for a line that
    // fails.
    EXPECT_EQ(wordsToMath("plot x squared 😀").command, WordsCommand::Graph);
    EXPECT_EQ(wordsToMath("∫ θ λ 😀 미분").command, WordsCommand::Diff);

    // Lazy captures against many near misses: the match limits end these.
    std::string nested = "integral of ";
    // 250 repeats of 14 characters, with the opening and closing words, make 3516. That is below
    // the limit, so the phrase reaches the rules and offers them many places where a range could
    // begin.
    for (int i = 0; i < 250; ++i) nested += "x from 1 to d ";
    nested += "from";
    EXPECT_FALSE(wordsToMath(nested).text.empty());
    std::string korean;
    // A repeat is 10 UTF-16 units, so with its ending the phrase has 3005 and passes the length
    // check, although it takes 5413 bytes.
    for (int i = 0; i < 300; ++i) korean += "x가 1로 갈 때 ";
    // A search that reaches a limit counts as no match, and a replacement then returns its
    // subject, so some text is left whatever the rules had to give up.
    EXPECT_FALSE(wordsToMath(korean + "극한 미분").text.empty());
    std::string limits = "limit of ";
    for (int i = 0; i < 600; ++i) limits += "x as y ";
    EXPECT_FALSE(wordsToMath(limits).ok);

    // A generous bound that only a hang could break.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// Gives finish ready-made lines, which separates its spacing and printing from what the rules
// produce.
TEST(WordsFinish, RelationsAndExpressionsAreWrittenCanonically) {
    EXPECT_EQ(input::finish("  y=  sin x ", WordsCommand::Graph).text, "y = sin(x)");
    // The argument of sin is bracketed inside a call as well, and the comma gets its space.
    EXPECT_EQ(input::finish("diff(sin x^2,x)", WordsCommand::Diff).text, "diff(sin(x^2), x)");
    EXPECT_EQ(input::finish("let  a = 2", WordsCommand::None).text, "let a = 2");
    EXPECT_TRUE(input::finish("let a = 2", WordsCommand::None).ok);
    // The bracket and the plus are left open, so the line does not parse. Its text must come back
    // as given and not be emptied.
    const input::WordsResult bad = input::finish("(1 +", WordsCommand::None);
    EXPECT_EQ(bad.text, "(1 +");
    EXPECT_FALSE(bad.ok);
}

} // namespace
