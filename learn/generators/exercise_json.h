// The exercise record as JSON, as the command line prints it; fields that
// a family does not have are left out.
#pragma once

#include "learn/generators/exercise.h"

#include <nlohmann/json.hpp>

namespace learn {

// lang en or ko picks the prompt and solution shown under "text" and
// "steps"; both languages stay under "prompt" and "solution".
nlohmann::ordered_json exerciseToJson(const Exercise& exercise, const std::string& lang = "en");

} // namespace learn
