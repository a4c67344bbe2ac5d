// Short readable forms of calculator text, for one-line previews and guide
// texts on figures: integrate(x^2, x, 0, 1) reads ∫₀¹x² dx, and back.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// ∫, lim, √, superscript digits, π, θ, ∞; brackets around a single word and
// every "*" dropped. For reading, not for parsing again.
std::string prettyGuide(std::string_view text);

// The few readable characters a person may type back into a guide text,
// returned to calculator syntax: − -> -, √2 -> sqrt(2), π -> pi.
std::string plainGuide(std::string_view text);

} // namespace engine
