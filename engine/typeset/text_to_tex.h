// Calculator text -> TeX, for showing any line as math and for loading a
// line into the math field. Works on tokens, so half-typed lines show too.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Never fails: text that does not tokenise becomes \text{...} (split around
// any symbol characters it holds). Display mode sets products as in print:
// 2*x as 2\,x and 2x/3 as \frac{2}{3}x.
std::string textToTex(std::string_view text, bool display = false);

} // namespace engine
