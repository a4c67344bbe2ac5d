/*
 * Checks the arguments of library functions and unwraps them to plain numbers, matrices or lists.
 * Each check throws a MathError that starts with the function name f.
 */
#include "engine/library/argument_checks.h"

#include "engine/syntax/math_error.h"

#include <cmath>
#include <string>

namespace engine {

namespace {
constexpr double kMaxSafeInteger = 9007199254740991.0; // 2^53 - 1
}

double realArg(Complex z, std::string_view f) {
    if (!z.isReal()) throw MathError(std::string(f) + " needs real numbers");
    return z.re;
}

double wholeArg(Complex z, std::string_view f) {
    // The isfinite test is needed because infinity equals its own trunc.
    if (!z.isReal() || !std::isfinite(z.re) || z.re != std::trunc(z.re))
        throw MathError(std::string(f) + " needs whole numbers");
    return z.re;
}

long long wholeValueArg(const Value& v, std::string_view f, long long min) {
    if (!v.is(ValueKind::Num)) throw MathError(std::string(f) + " needs a number, not " + kindDescription(v));
    double x = wholeArg(v.num(), f);
    if (x < static_cast<double>(min))
        throw MathError(std::string(f) + " needs a whole number of at least " + std::to_string(min));
    // Beyond this limit neighbouring whole numbers can share one double, so 2^53 + 1 would
    // silently become 2^53. The limit also keeps the cast within long long.
    if (std::fabs(x) > kMaxSafeInteger)
        throw MathError(std::string(f) + ": the number is too large to be exact");
    return static_cast<long long>(x);
}

Matrix matrixArg(const Value& v, std::string_view f) {
    if (v.is(ValueKind::Matrix)) return v.mat();
    if (v.is(ValueKind::List)) {
        // A list counts as a single row, so [1, 2, 3] becomes a 1 by 3 matrix.
        Matrix m;
        m.rows = 1;
        m.cols = static_cast<int>(v.items().size());
        m.data = v.items();
        return m;
    }
    throw MathError(std::string(f) + " needs a matrix, not " + kindDescription(v));
}

// Returns a reference rather than a copy, so v must outlive its use.
const std::vector<Complex>& listArg(const Value& v, std::string_view f) {
    if (!v.is(ValueKind::List))
        throw MathError(std::string(f) + " needs a list like [1, 2, 3], not " + kindDescription(v));
    return v.items();
}

} // namespace engine
