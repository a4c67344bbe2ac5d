// The LaTeX helpers the templates write their prompts and solutions with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace learn {

// Coefficients from the highest power down.
std::string polynomial(const std::vector<std::int64_t>& coefficients, const std::string& var = "x");
std::string shifted(const std::string& v, std::int64_t a); // x - 3, x + 2, x
std::string signed_(std::int64_t a);                       // "+ 3", "- 2"
std::string fraction(std::int64_t p, std::int64_t q);      // reduced; bare integer when whole
std::string math(const std::string& tex);                  // a $$…$$ run
std::string numberText(double v);                          // a whole number without a point

extern const char* const kCoprimeClosingEn;
extern const char* const kCoprimeClosingKo;

} // namespace learn
