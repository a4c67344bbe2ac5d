// TeX -> calculator text, for reading back what the person typed in the
// math field (and anything textToTex produced).
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Never fails: commands without a rule pass through as names, and text the
// grammar would refuse is still returned for the line to report.
std::string texToText(std::string_view tex);

} // namespace engine
