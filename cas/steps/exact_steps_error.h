// The one failure of the exact helpers and the worked steps: exact work is
// impossible here (too large, not exact, not a polynomial, no rule), and the
// caller falls back to the algebra service's answer.
#pragma once

#include <stdexcept>
#include <string>

namespace cas::steps {

class ExactStepsError : public std::runtime_error {
public:
    explicit ExactStepsError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kDivisionByZero = "division by zero";
inline constexpr const char* kTooLarge = "numbers too large for exact steps";
inline constexpr const char* kNotExact = "not an exact number";
inline constexpr const char* kOtherName = "a name other than the variable";
inline constexpr const char* kNotWholePower = "not a whole-number power";
inline constexpr const char* kDividingByExpression = "dividing by an expression";
inline constexpr const char* kNotPolynomial = "not a polynomial";
inline constexpr const char* kNegativeSquareRoot = "square root of a negative number";
inline constexpr const char* kNoDerivativeRule = "No step-by-step rule for this expression";

} // namespace cas::steps
