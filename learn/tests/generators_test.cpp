/*
 * Checks the exercise generators through their public functions: the seeded random stream, the
 * template catalogue, the LaTeX text helpers, two exam templates and the audit for undrawable TeX.
 * Exercises are made from a template key and a seed, so a failing case can be repeated from those
 * two values. The exam tests recompute an answer from the wording, or test a property of it,
 * instead of comparing with stored output.
 */
#include "learn/generators/exercise_json.h"
#include "learn/generators/latex_text.h"
#include "learn/generators/seeded_random.h"
#include "learn/generators/template_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace learn {
namespace {

TEST(SeededRandom, FollowsTheMulberryStream) {
    SeededRandom r = seededRandom(1);
    // Pins the first value of the stream, so a change in the generator's arithmetic that would
    // quietly alter the exercise behind a seed fails here.
    EXPECT_DOUBLE_EQ(r.fraction(), 0.6270739405881613);
    // Seeds are read as unsigned 32-bit states: −1 and 2^32 − 1 agree.
    SeededRandom a = seededRandom(-1), b = seededRandom(4294967295LL);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(a.fraction(), b.fraction());
    SeededRandom c = seededRandom(7);
    for (int k = 0; k < 1000; ++k) {
        int v = c.integer(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
        // A plain draw from −1 to 1 would give 0 about one time in three, so a thousand rounds
        // would expose a zero that slips through.
        EXPECT_NE(c.nonzero(-1, 1), 0);
    }
}

TEST(Catalogue, HasTheLevelsAndTopicsInOrder) {
    EXPECT_EQ(distinctTemplates().size(), 15u + 51u);
    std::vector<std::string> advanced;
    for (const Template* t : templatesOf("advanced", "derivative")) advanced.push_back(t->key);
    // Vector equality compares the order as well as the keys.
    EXPECT_EQ(advanced, (std::vector<std::string>{"derivative-exp-trig", "derivative-power-of-trig",
                                                  "derivative-log-quotient", "derivative-quotient"}));
    EXPECT_EQ(templatesOf("exam", "calc2").size(), 6u);
    EXPECT_EQ(templatesOf("exam", "stats").size(), 7u);
    EXPECT_EQ(topicsOf("exam"), (std::vector<std::string>{"algebra", "calculus", "calc2", "stats"}));
}

TEST(Catalogue, SameTemplateAndSeedGiveTheSameExercise) {
    for (const Template* t : distinctTemplates())
        for (std::int64_t seed : {0LL, 1LL, 2147483647LL})
            EXPECT_EQ(exerciseToJson(makeExercise(t->key, seed)).dump(),
                      exerciseToJson(makeExercise(t->key, seed)).dump())
                << t->key << " " << seed;
}

TEST(Catalogue, UnknownTemplateIsRefusedByName) {
    try {
        makeExercise("derivative-nonsense", 3);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No practice template derivative-nonsense");
    }
}

TEST(Catalogue, DrawFallsBackToTheExamListForAnExamTopic) {
    // The callback alternates between these two values, so it can serve any number of draws.
    double values[] = {0.5, 0.25};
    int k = 0;
    Exercise e = drawExercise(
        "algebra", [&] { return values[k++ % 2]; }, "basic");
    EXPECT_EQ(e.topic, "algebra");
    EXPECT_TRUE(e.isExam());
    Exercise d = drawExercise(
        "integral", [&] { return 0.0; }, "exam");
    // The reverse case: "integral" is not among the exam topics, yet asking for it at the exam
    // level still yields an exercise.
    EXPECT_EQ(d.templateKey, "integral-polynomial");
}

TEST(LatexText, WritesPolynomialsFractionsAndShifts) {
    // Coefficients run from the highest power down; a zero term is left out and a coefficient of 1
    // is not written.
    EXPECT_EQ(polynomial({1, 0, -3, 2}), "x^{3} - 3x + 2");
    EXPECT_EQ(polynomial({-1, 1}), "-x + 1");
    EXPECT_EQ(polynomial({0, 0}), "0");
    EXPECT_EQ(polynomial({2, -1}, "t"), "2t - 1");
    EXPECT_EQ(fraction(6, 4), "\\frac{3}{2}");
    EXPECT_EQ(fraction(-6, 4), "-\\frac{3}{2}");
    EXPECT_EQ(fraction(8, 4), "2");
    // The text is x minus the shift, so a shift of −2 reads "x + 2".
    EXPECT_EQ(shifted("x", 3), "x - 3");
    EXPECT_EQ(shifted("x", -2), "x + 2");
    EXPECT_EQ(shifted("x", 0), "x");
    EXPECT_EQ(signed_(-4), "- 4");
    EXPECT_EQ(signed_(4), "+ 4");
}

TEST(ExamTemplates, DiceValueIsRecountedFromTheOutcomes) {
    for (int seed = 0; seed < 300; ++seed) {
        Exercise e = makeExercise("exam-dice", seed);
        // Read the wording back from the English prompt.
        const std::string& p = e.prompt->en;
        bool atLeast = p.find("at least") != std::string::npos;
        std::size_t at = p.find("is ") + 3;
        // 11 is the length of "at least $$", which puts the position on the first digit.
        if (atLeast) at = p.find("at least $$") + 11;
        else at = p.find("$$", p.find("numbers is")) + 2;
        int n = std::stoi(p.substr(at));
        int count = 0;
        for (int a = 1; a <= 6; ++a)
            for (int b = 1; b <= 6; ++b) count += atLeast ? a + b >= n : a + b == n;
        int g = std::gcd(count, 36);
        // The answer is denominator plus numerator of the reduced probability: a sum of exactly 7
        // has 6 of 36 outcomes, so 1/6 gives 6 + 1 = 7.
        EXPECT_EQ(*e.value, 36 / g + count / g) << p;
    }
}

} // namespace
} // namespace learn

#include "learn/generators/template_audit.h"

namespace learn {
namespace {

TEST(TemplateAudit, FindsTexTheRendererCannotDraw) {
    EXPECT_TRUE(
        undrawableTex(
            "Find $$\\frac{1}{2} + \\sqrt[3]{x}$$ and $$\\begin{cases} x & (x < 1) \\\\ 1 & (x \\ge 1) "
            "\\end{cases}$$.")
            .empty());
    EXPECT_EQ(undrawableTex("plain $$\\frobnicate{x} + 1$$").size(), 1u);
}

TEST(ExamTemplates, ExtremumGapIsTheCubeOfTheDistanceOfTheCriticalPoints) {
    for (int seed = 0; seed < 100; ++seed) {
        Exercise e = makeExercise("exam-extremum-gap", seed);
        double v = *e.value, root = std::round(std::cbrt(v));
        // Holds for perfect cubes only: 27 gives root 3 and 27 again, while 20 would also round to
        // 3 and fail.
        EXPECT_EQ(root * root * root, v);
        EXPECT_GE(root, 1);
    }
}

} // namespace
} // namespace learn
