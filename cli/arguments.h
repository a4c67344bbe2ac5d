// Reading command-line values shared by several sub-commands.
#pragma once

#include "cas/core/algebra_client.h"
#include "engine/eval/engine_settings.h"
#include "engine/syntax/node.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

// The value after --timeout: a whole number of milliseconds above 0.
std::optional<int> parseMilliseconds(const std::string* text);
inline constexpr const char* kTimeoutUsage = "--timeout takes a whole number of milliseconds above 0";

// One request to the algebra service: OP and its operands, with --complex,
// --timeout MS and, where the command takes it, --angle rad|deg. Operands
// may begin with a minus sign, so only "--" marks an option.
struct OperationRequest {
    engine::EngineSettings settings;
    int timeoutMs = cas::kDefaultTimeLimitMs;
    std::string op;
    std::vector<std::string> operands;
};
struct OperationSyntax {
    bool angle = false;    // --angle is accepted
    std::string missingOp; // the usage message when OP is missing
};
std::optional<OperationRequest> parseOperationRequest(const std::vector<std::string>& args,
                                                      const OperationSyntax& syntax, std::string& error);

// An argument of a symbolic operation: an expression, or a relation (solve
// takes x^2 = 4). Throws MathError.
engine::NodePtr argumentTree(const std::string& text);

} // namespace cli
