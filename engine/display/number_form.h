// How numbers are shown everywhere: as exact forms (1/3, √2/2, π/4) where a
// value has one, or as decimals.
#pragma once

#include <string_view>

namespace engine {

enum class NumberForm { Exact, Decimal };

std::string_view numberFormText(NumberForm form); // "exact", "decimal"

// Anything but "decimal" reads as exact: a stored form that is missing or
// unreadable falls back to the default.
NumberForm numberFormFromText(std::string_view text);

} // namespace engine
