// Worksheet problems drawn from the problem generators: one problem from an
// exercise, n different generated problems, and the mock exam sheet.
#pragma once

#include "learn/generators/exercise.h"
#include "learn/generators/seeded_random.h"
#include "learn/worksheet/worksheet_problem.h"

#include <string>
#include <string_view>
#include <vector>

namespace learn {

// Fresh problem ids: 8 characters from 0-9 and a-z.
std::string problemId(const RandomSource& random);

WorksheetProblem problemFromExercise(const Exercise& exercise, const std::string& lang,
                                     const RandomSource& random);

// Up to 20·n draws, keeping exercises whose question has not been seen in
// the batch, until n are kept (n is held to 1..20).
std::vector<WorksheetProblem> generateProblems(std::string_view level, std::string_view topic, int n,
                                               const std::string& lang, const RandomSource& random);

struct MockSheet {
    MockSheetFields fields;
    std::vector<WorksheetProblem> problems;
};
MockSheet mockExamSheet(std::string_view elective, const std::string& lang, const RandomSource& random);

// The elective's topic name in a language: "Calculus" / "미적분", ...
std::string electiveName(std::string_view elective, const std::string& lang);

} // namespace learn
