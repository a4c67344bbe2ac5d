/*
 * Pins down the verdict checkAnswer gives for typed answers to equations, integrals, derivatives
 * and exam values. The first tests set by hand only the fields their topic needs, while the last
 * two take exercises from the catalogue, so they also depend on how makeExercise writes the
 * answer.
 */
#include "learn/generators/check_answer.h"
#include "learn/generators/template_catalogue.h"

#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

namespace learn {
namespace {

Exercise equationWithRoots(std::vector<double> roots) {
    Exercise e;
    e.topic = "equation";
    e.templateKey = "equation-quadratic";
    e.solutions = std::move(roots);
    return e;
}

TEST(CheckAnswer, EquationVerdicts) {
    // Order, separators and repeated roots don't matter. One right root of two gives count, but a
    // false root gives wrong even when the number of roots fits.
    Exercise e = equationWithRoots({2, 3});
    struct Case {
        const char* typed;
        const char* verdict;
    } cases[] = {
        {"x = 3 or x = 2", "correct"},
        {"x = 2, x = 3", "correct"},
        {"{2; 3}", "correct"},
        {"x = 3 또는 x = 2", "correct"},
        {"x = 2", "count"},
        {"x = 2, x = 4", "wrong"},
        {"  ", "empty"},
        {"x = 2, x = 2, x = 3", "correct"},
        {"x = 2, y", "names"},
        {"x = (2", "unreadable"},
    };
    // The typed text is printed on failure to identify the row, and the remaining rows still run.
    for (const Case& c : cases) EXPECT_EQ(checkAnswer(e, c.typed).text(), c.verdict) << c.typed;
    // A comma inside brackets belongs to the number.
    Exercise cube = equationWithRoots({2});
    EXPECT_EQ(checkAnswer(cube, "x = root(8, 3)").text(), "correct");
}

TEST(CheckAnswer, IntegralAcceptsAnyConstantAndATrailingC) {
    Exercise e;
    e.topic = "integral";
    // The target is the integrand, so an answer is right when its derivative gives this back,
    // whatever constant it ends with.
    e.target = {engine::parseExpression("3x^2 + cos(x)")};
    for (const char* typed : {"x^3 + sin(x)", "x^3 + sin(x) + 7", "x^3 + sin(x) + C", "F = x^3 + sin(x) + C"})
        EXPECT_EQ(checkAnswer(e, typed).text(), "correct") << typed;
    // Differentiates to 3x^2 - sin(x), which misses the target.
    EXPECT_EQ(checkAnswer(e, "x^3 + cos(x)").text(), "wrong");
    EXPECT_EQ(checkAnswer(e, "6y").text(), "names");
}

TEST(CheckAnswer, DerivativeVerdicts) {
    Exercise e;
    e.topic = "derivative";
    // Here the target is the function to differentiate. The product rule gives 2x sin(x) + x^2
    // cos(x), while the rejected 2x cos(x) merely multiplies the two derivatives.
    e.target = {engine::parseExpression("x^2 sin(x)")};
    EXPECT_EQ(checkAnswer(e, "2x sin(x) + x^2 cos(x)").text(), "correct");
    EXPECT_EQ(checkAnswer(e, "y' = 2x sin(x) + x^2 cos(x)").text(), "correct");
    EXPECT_EQ(checkAnswer(e, "2x cos(x)").text(), "wrong");
    EXPECT_EQ(checkAnswer(e, "6y").text(), "names");
    EXPECT_EQ(checkAnswer(e, "2x +* 3").text(), "unreadable");
}

TEST(CheckAnswer, ExamValueIsReadAfterTheLastEquals) {
    Exercise e = makeExercise("exam-exponent", 5);
    std::string v = e.answer;
    EXPECT_EQ(checkAnswer(e, v).text(), "correct");
    EXPECT_EQ(checkAnswer(e, "answer = " + v).text(), "correct");
    // The input is evaluated as an expression, so this is one more than the value and not a match
    // on its opening digits.
    EXPECT_EQ(checkAnswer(e, v + " + 1").text(), "wrong");
    EXPECT_EQ(checkAnswer(e, "q").text(), "names");
    EXPECT_EQ(checkAnswer(e, "(1, 2)").text(), "unreadable");
}

TEST(CheckAnswer, EveryTemplateAcceptsItsOwnAnswer) {
    // Runs every distinct template over 40 seeds, so a new template is covered without a change
    // here. Exam values that aren't whole are written to 12 significant digits, and the checker
    // has to accept that rounding.
    for (const Template* t : distinctTemplates())
        for (int seed = 0; seed < 40; ++seed) {
            Exercise e = makeExercise(t->key, seed);
            EXPECT_TRUE(checkAnswer(e, e.answer).correct) << t->key << " " << seed << ": " << e.answer;
        }
}

} // namespace
} // namespace learn
