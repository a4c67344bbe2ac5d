// Checking a typed answer against an exercise: numbers for exam problems and
// equations, sampled values for derivatives and integrals.
#pragma once

#include "learn/generators/exercise.h"

#include <string>
#include <string_view>

namespace learn {

struct Verdict {
    bool correct = false;
    std::string reason; // empty when correct; else empty, unreadable, names, count or wrong
    // "correct", or the reason.
    std::string text() const { return correct ? "correct" : reason; }
};

Verdict checkAnswer(const Exercise& exercise, std::string_view typed);

} // namespace learn
