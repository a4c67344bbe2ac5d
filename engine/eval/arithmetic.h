// Arithmetic of two values: numbers, lists, matrices and points.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/syntax/node.h"
#include "engine/values/value.h"

namespace engine {

Value combine(BinaryOp op, const Value& a, const Value& b, const EngineSettings& settings);
Value negate(const Value& v);

// Number op number, with the real-mode power rule for "^".
Complex combineNumbers(BinaryOp op, Complex a, Complex b, const EngineSettings& settings);

// In real mode a negative base to a power p/q with q odd (q <= 99) stays
// real: (-8)^(1/3) = -2. Otherwise the complex power.
Complex realModePower(Complex base, Complex exponent, const EngineSettings& settings);

} // namespace engine
