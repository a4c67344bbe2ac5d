/*
 * Rounds a double and prints it in fixed notation whatever the locale, giving "0" when the number
 * is not finite or does not fit the buffer.
 */
#include "graph/export/number_text.h"

#include <charconv>
#include <cmath>

namespace graph {

std::string roundedText(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    double factor = std::pow(10.0, decimals);
    double rounded = std::round(value * factor) / factor;
    // Negative zero compares equal too, and would otherwise print with its sign.
    if (rounded == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    std::string out(buf, end);
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

} // namespace graph
