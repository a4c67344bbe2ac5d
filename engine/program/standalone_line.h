// One line evaluated on its own against an environment: the calculator's
// simplest use, and the CLI's until lines share one program.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/program/line_result.h"

#include <string_view>

namespace engine {

LineResult evaluateStandaloneLine(std::string_view text, const Environment& env, const EngineSettings& settings);

} // namespace engine
