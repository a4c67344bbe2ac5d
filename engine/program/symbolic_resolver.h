// The source of symbolic answers as the line program sees it. The algebra
// module implements it; the engine only asks and never blocks.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/syntax/node.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One answer for a symbolic operation: a failure with its sentence, or the
// result in calculator syntax plus what the display needs.
struct SymbolicAnswer {
    bool ok = false;
    std::string error;                  // when !ok
    std::optional<std::string> expr;    // the result, readable by parseExpression
    std::optional<std::string> display; // text for solve
    std::optional<std::string> approx;  // a decimal for an exact number
    bool numeric = false;               // found numerically
    bool constant = false;              // an indefinite integral (+ C)
    std::optional<std::string> special; // "none" or "all" for solve
    bool periodic = false;              // solve: families indexed by a whole number n
};

class SymbolicResolver {
public:
    virtual ~SymbolicResolver() = default;

    // Nothing while the answer is not known yet (the request has been
    // started); the same answer again, synchronously, once it is.
    virtual std::optional<SymbolicAnswer> resolve(std::string_view op, const NodeList& args,
                                                  const EngineSettings& settings) = 0;
};

} // namespace engine
