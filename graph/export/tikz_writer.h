// A scene as TikZ source for LaTeX documents: colours defined by name,
// coordinates in scene pixels scaled by the picture's options, labels as
// nodes with their math typeset by TeX.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/label_text.h"
#include "graph/style/theme.h"

#include <string>
#include <string_view>
#include <vector>

namespace graph {

std::string tikz(const Scene& scene, const Theme& theme);

// Math runs as TeX math (without the surrounding "$").
std::string tikzMath(const std::vector<MathRun>& runs);

// Text safe in LaTeX's text mode: every special character escaped, minus
// signs and Greek letters set as math.
std::string escapeTex(std::string_view text);

} // namespace graph
