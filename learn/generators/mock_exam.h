// The 30-problem mock exam laid out like the entrance mathematics paper:
// four sections over the common units and one elective, 100 points.
#pragma once

#include "learn/generators/exercise.h"
#include "learn/generators/seeded_random.h"

#include <string_view>
#include <vector>

namespace learn {

// elective is calc2 or stats. A slot that finds no fitting problem in 120
// tries is left out; numbers count the problems that were kept.
std::vector<Exercise> mockExam(std::string_view elective, const RandomSource& random);

// Whether a value may stand as a short answer: a whole number from 1 to 999.
bool isShortAnswerValue(double value);

} // namespace learn
