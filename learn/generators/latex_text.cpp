/*
 * Builds the strings that prompts, solutions and answers are put together from. The functions keep
 * no state and most return bare TeX, which math wraps in display delimiters.
 */
#include "learn/generators/latex_text.h"

#include <cstdio>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace learn {

const char* const kCoprimeClosingEn =
    "Write the answer as $$\\frac{q}{p}$$ with coprime natural numbers p and q, and give p + q.";
const char* const kCoprimeClosingKo = "$$p + q$$의 값을 구하시오. (단, $$p$$와 $$q$$는 서로소인 자연수이다.)";

// Zero terms are skipped: {1, 0, -3} gives x^{2} - 3. An empty or all-zero list gives 0.
std::string polynomial(const std::vector<std::int64_t>& c, const std::string& var) {
    std::string out;
    const std::size_t deg = c.empty() ? 0 : c.size() - 1;
    for (std::size_t i = 0; i < c.size(); ++i) {
        std::int64_t a = c[i];
        if (a == 0) continue;
        std::size_t power = deg - i;
        std::int64_t mag = std::llabs(a);
        if (out.empty()) out += a < 0 ? "-" : "";
        else out += a < 0 ? " - " : " + ";
        // A coefficient of 1 is dropped before the variable but kept as the constant term.
        if (mag != 1 || power == 0) out += std::to_string(mag);
        if (power >= 1) out += var;
        if (power > 1) out += "^{" + std::to_string(power) + "}";
    }
    return out.empty() ? "0" : out;
}

std::string shifted(const std::string& v, std::int64_t a) {
    if (a == 0) return v;
    return a > 0 ? v + " - " + std::to_string(a) : v + " + " + std::to_string(-a);
}

std::string signed_(std::int64_t a) { return a < 0 ? "- " + std::to_string(-a) : "+ " + std::to_string(a); }

std::string fraction(std::int64_t p, std::int64_t q) {
    // The sign moves to the numerator, so 6 over -4 becomes -\frac{3}{2}.
    if (q < 0) {
        p = -p;
        q = -q;
    }
    std::int64_t g = std::gcd(p, q);
    // The gcd is 0 only when both numbers are 0; 1 avoids dividing by zero.
    if (g == 0) g = 1;
    p /= g;
    q /= g;
    if (q == 1) return std::to_string(p);
    return std::string(p < 0 ? "-" : "") + "\\frac{" + std::to_string(std::llabs(p)) + "}{" +
           std::to_string(q) + "}";
}

std::string math(const std::string& tex) { return "$$" + tex + "$$"; }

std::string numberText(double v) {
    // The bound keeps the cast within 64 bits; larger values go to %.12g.
    if (std::isfinite(v) && v == std::round(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<std::int64_t>(v));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

} // namespace learn
