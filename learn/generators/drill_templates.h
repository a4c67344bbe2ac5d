// The derivative, equation and integral drills: a calculator question whose
// answer the step engines give.
#pragma once

#include "learn/generators/template_catalogue.h"

#include <vector>

namespace learn {

const std::vector<Template>& drillTemplates();

} // namespace learn
