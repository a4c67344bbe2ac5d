// Evaluation of an expression tree to a Value under the settings and an
// environment of user definitions.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/syntax/node.h"
#include "engine/values/value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// The work one evaluation may do: a step per node evaluated plus one per
// entry of each list or matrix it makes (or that a library function reads). Past it the evaluation fails with
// kTooLargeMessage, so no line, however written, holds the interface for
// long (a step is tens of nanoseconds: the whole budget is about 0.1 s).
inline constexpr std::uint64_t kMaxEvaluationSteps = 2'000'000;
inline constexpr const char* kTooLargeMessage = "This calculation is too large to finish";

// Throws MathError; passes on PendingError from the environment.
Value evaluate(const NodePtr& node, const Environment& env, const EngineSettings& settings);

// The tolerant comparison of case conditions: a and b count as equal when
// |a - b| <= 1e-9 * max(1, |a|, |b|). Inline: compiled functions run it per sample.
inline bool compareTolerant(RelOp op, double a, double b) {
    bool equal = std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
    switch (op) {
    case RelOp::Eq: return equal;
    case RelOp::Ne: return !equal;
    case RelOp::Lt: return a < b && !equal;
    case RelOp::Gt: return a > b && !equal;
    case RelOp::Le: return a < b || equal;
    case RelOp::Ge: return a > b || equal;
    }
    return false;
}

// The ordering of a relation line: numbers only, real, exact.
bool compareValues(RelOp op, const Value& a, const Value& b);

} // namespace engine
