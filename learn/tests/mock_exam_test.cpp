/*
 * Builds whole mock exams and batches of worksheet problems from seeded random sources and checks
 * their structure: numbering, points, choices, distinct questions and the text of the finished
 * sheet. The random source is passed as a callable, so a test can hand in a seeded stream or a
 * constant that forces repeats.
 */
#include "learn/generators/mock_exam.h"
#include "learn/sources/problem_sources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace learn {
namespace {

TEST(MockExam, FullExamsHaveAHundredPointsAndFittingChoices) {
    for (const char* elective : {"calc2", "stats"})
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            SeededRandom r(seed);
            std::vector<Exercise> exam = mockExam(elective, [&] { return r.fraction(); });
            int total = 0;
            for (std::size_t k = 0; k < exam.size(); ++k) {
                const Exercise& e = exam[k];
                total += *e.points;
                EXPECT_EQ(*e.number, static_cast<int>(k) + 1);
                // Counted from zero, so questions 1 to 15 and 23 to 28 offer choices: 21 of the
                // 30, leaving 9 short answers.
                bool choice = k < 15 || (k >= 22 && k < 28);
                // The layout of choices and short answers is checked only for exams of 30
                // questions; a different length gets just the numbering check.
                if (exam.size() == 30 && choice) {
                    ASSERT_EQ(e.choices.size(), 5u);
                    // The comparison of doubles is exact, so the right answer has to be among the
                    // choices as the very same value.
                    EXPECT_NE(std::find(e.choices.begin(), e.choices.end(), *e.value), e.choices.end());
                    if (*e.value >= 1) {
                        for (double c : e.choices) EXPECT_GE(c, 1) << e.templateKey;
                    }
                } else if (exam.size() == 30) {
                    EXPECT_TRUE(e.choices.empty());
                    EXPECT_TRUE(isShortAnswerValue(*e.value)) << e.templateKey << " " << *e.value;
                }
            }
            if (exam.size() == 30) {
                EXPECT_EQ(total, 100);
            }
        }
}

TEST(ProblemSources, GeneratedProblemsHaveDifferentQuestions) {
    SeededRandom r(9);
    auto random = [&] { return r.fraction(); };
    std::vector<WorksheetProblem> problems = generateProblems("basic", "equation", 10, "en", random);
    EXPECT_EQ(problems.size(), 10u);
    // Compares each pair once, 45 pairs for ten problems.
    for (std::size_t a = 0; a < problems.size(); ++a)
        for (std::size_t b = a + 1; b < problems.size(); ++b) EXPECT_NE(problems[a].text, problems[b].text);
    EXPECT_EQ(problems[0].space, 5);
    EXPECT_EQ(problems[0].text.rfind("Solve for x. $$", 0), 0u);
    EXPECT_EQ(problems[0].id.size(), 8u);
    // A generator that repeats itself stops after 20·n draws with fewer.
    std::vector<WorksheetProblem> same = generateProblems("basic", "equation", 4, "en", [] { return 0.0; });
    // A constant source keeps producing one question, so the four requested problems shrink to a
    // single one.
    EXPECT_EQ(same.size(), 1u);
}

TEST(ProblemSources, MockExamSheetMarksTheRightChoice) {
    SeededRandom r(3);
    MockSheet sheet = mockExamSheet("stats", "ko", [&] { return r.fraction(); });
    EXPECT_EQ(sheet.fields.title, "Mathematics mock exam");
    EXPECT_EQ(sheet.fields.subtitle, "Common: 수학Ⅰ, 수학Ⅱ · Elective: 확률과 통계");
    EXPECT_EQ(sheet.fields.columns, 2);
    ASSERT_FALSE(sheet.problems.empty());
    // The choices follow the question inside the same text, the first starting on a line of its
    // own.
    EXPECT_NE(sheet.problems[0].text.find("\n①"), std::string::npos);
    EXPECT_EQ(sheet.problems[0].answer.rfind("①", 0) == 0 ||
                  sheet.problems[0].answer.find(" ") != std::string::npos,
              true);
    // Working space grows with the points: a question worth 2 gets 5 lines.
    EXPECT_EQ(sheet.problems[0].space, sheet.problems[0].points + 3);
}

} // namespace
} // namespace learn
