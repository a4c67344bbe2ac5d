// Scalar functions of the language: complex numbers in, one complex number
// out. The evaluator applies them elementwise over lists.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/library/function_table.h"
#include "engine/values/complex.h"

#include <span>
#include <string_view>

namespace engine {

using ScalarFunction = Complex (*)(std::span<const Complex> args, const EngineSettings& settings);

struct ScalarFunctionEntry {
    std::string_view name;
    int lo;
    int hi; // kUnbounded for no upper limit
    ScalarFunction fn;
};

// In table order; that order decides the "Did you mean" hint.
std::span<const ScalarFunctionEntry> scalarFunctions();
const ScalarFunctionEntry* findScalarFunction(std::string_view name);

} // namespace engine
