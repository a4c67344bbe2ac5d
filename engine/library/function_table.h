// Library functions that take whole values: the matrix and number table,
// the geometry table and the statistics table. The evaluator checks the
// argument count against [lo, hi], evaluates the arguments, calls the entry
// and applies the reality check with the subject "name(…)".
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/values/value.h"

#include <span>
#include <string_view>

namespace engine {

inline constexpr int kUnbounded = -1;

using ValueFunction = Value (*)(std::span<const Value> args, const EngineSettings& settings);

struct ValueFunctionEntry {
    std::string_view name;
    int lo;
    int hi; // kUnbounded for no upper limit
    ValueFunction fn;
};

// Each returns nullptr for a name not in its table.
const ValueFunctionEntry* findMatrixFunction(std::string_view name);
const ValueFunctionEntry* findGeometryFunction(std::string_view name);
const ValueFunctionEntry* findStatisticsFunction(std::string_view name);

// Names in table order (for reserved-name checks and the input field's hints).
std::span<const ValueFunctionEntry> matrixFunctions();
std::span<const ValueFunctionEntry> geometryFunctions();
std::span<const ValueFunctionEntry> statisticsFunctions();

// "name takes 1 argument, got 3", "name takes at least 1 argument, got 0",
// "name takes 2–3 arguments, got 1" (en dash). Throws MathError.
void checkArgumentCount(std::string_view name, int lo, int hi, int count);

} // namespace engine
