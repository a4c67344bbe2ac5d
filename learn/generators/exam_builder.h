// Small pieces the exam templates share: the record they return and the
// LaTeX of numbers inside a formula.
#pragma once

#include "learn/generators/exercise.h"
#include "learn/generators/latex_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace learn {

inline Exercise examExercise(double value, std::string en, std::string ko, std::vector<std::string> solEn,
                             std::vector<std::string> solKo) {
    Exercise e;
    e.value = value;
    e.prompt = Bilingual{std::move(en), std::move(ko)};
    e.solution = BilingualLines{std::move(solEn), std::move(solKo)};
    return e;
}

inline std::string M(const std::string& tex) { return math(tex); }
inline std::string I(std::int64_t v) { return std::to_string(v); }
// A number inside a product or after an operator: negatives in parentheses.
inline std::string P(std::int64_t v) { return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v); }

inline std::int64_t ipow(std::int64_t b, int e) {
    std::int64_t r = 1;
    for (int k = 0; k < e; ++k) r *= b;
    return r;
}

inline std::int64_t choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::int64_t r = 1;
    for (int j = 1; j <= k; ++j) r = r * (n - k + j) / j;
    return r;
}

} // namespace learn
