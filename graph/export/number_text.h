// Numbers as the figure writers print them: rounded to a few decimals with
// trailing zeros dropped, so equal figures give byte-equal files.
#pragma once

#include <string>

namespace graph {

// 2.5 → "2.5", 3.10 → "3.1", −0.001 → "0" (two decimals); non-finite
// numbers, which scenes never hold, print as "0".
std::string roundedText(double value, int decimals = 2);

} // namespace graph
