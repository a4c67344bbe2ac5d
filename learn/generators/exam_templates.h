// The exam-style templates, modelled on the college entrance mathematics
// paper: a bilingual prompt, a numeric answer, points and a worked solution.
#pragma once

#include "learn/generators/template_catalogue.h"

#include <vector>

namespace learn {

std::vector<Template> algebraTemplates();
std::vector<Template> calculusTemplates();
std::vector<Template> electiveTemplates(); // calc2, then stats

// The key order of the whole exam catalogue.
const std::vector<std::string>& examKeyOrder();

} // namespace learn
