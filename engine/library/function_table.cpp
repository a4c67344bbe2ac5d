/*
 * Returns quietly when a call's argument count lies within its range, otherwise throws a MathError
 * whose wording follows the range: one exact count, an open lower limit, or a span such as 2–3.
 */
#include "engine/library/function_table.h"

#include "engine/syntax/math_error.h"

#include <string>

namespace engine {

void checkArgumentCount(std::string_view name, int lo, int hi, int count) {
    if (count >= lo && (hi == kUnbounded || count <= hi)) return;
    std::string range;
    if (lo == hi) range = std::to_string(lo);
    else if (hi == kUnbounded) range = "at least " + std::to_string(lo);
    else range = std::to_string(lo) + "\u2013" + std::to_string(hi);
    const char* plural = (lo == 1 && hi == 1) ? "" : "s";
    throw MathError(std::string(name) + " takes " + range + " argument" + plural + ", got " +
                    std::to_string(count));
}

} // namespace engine
