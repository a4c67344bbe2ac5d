// Exact forms of measures: a·√b/c recognised in a double by a bounded
// continued fraction, and their texts with U+2212, √ and π.
#pragma once

#include "geometry/kernel/vec2.h"

#include <cstdint>
#include <optional>
#include <string>

namespace geometry {

// a·√b / c: a signed, b ≥ 1 square-free, c ≥ 1; b = 1 for a fraction.
struct ExactValue {
    std::int64_t a = 0, b = 1, c = 1;
    friend bool operator==(const ExactValue&, const ExactValue&) = default;
};

struct Ratio {
    std::int64_t n = 0, d = 1;
};

// n/d within 1e-11·max(1, |x|) with d ≤ 1000 (at most 24 terms), or none.
std::optional<Ratio> rationalApproximation(double x);

std::optional<ExactValue> fractionForm(double x);

// √x as a·√b/c. Square factors are found by trial division, which stops
// beyond this radicand: past it the measure is shown as a decimal.
inline constexpr std::int64_t kLargestRadicand = 10'000'000'000;
std::optional<ExactValue> radicalForm(double x);

// 3√2/2, −√3, 9π, π/4; "0" for a = 0.
std::string exactText(const ExactValue& v, bool withPi = false);

// a·2 with a/c reduced.
ExactValue doubled(const ExactValue& v);

// tan⁻¹(1/2) for an acute angle a-v-c, cos⁻¹(−2√5/5) for an obtuse one;
// none for right, straight or degenerate angles and when no exact form
// exists.
std::optional<std::string> inverseTrigText(Vec2 a, Vec2 v, Vec2 c);

} // namespace geometry
