// The outcome of one line: what the list shows under it and what the CLI
// prints. Fields are named as they are stored and printed.
#pragma once

#include "engine/values/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LineStatus { Empty, Error, Pending, Value, Function, Symbolic, Relation, Curve, Equation, Solved };

std::string_view lineStatusText(LineStatus status); // "empty", "error", "pending", "value", ...

struct LineResult {
    LineStatus status = LineStatus::Empty;

    // error
    std::string message;
    std::optional<int> pos; // parse errors only, UTF-16 code units
    std::vector<std::string> undefinedNames;

    // value
    std::optional<Value> value;
    std::string text; // also symbolic and solved
    std::optional<std::string> exact;
    bool numeric = false; // also solved

    // function
    std::string name;
    std::vector<std::string> params;
    std::optional<std::string> formula;

    // symbolic
    std::optional<std::string> op;
    bool constant = false;

    // relation
    bool holds = false;

    // curve: "polar", "surface", "field" or "parametric"
    std::string curve;

    // equation
    std::vector<std::string> unknowns;
    bool graphable = false;

    // solved
    std::optional<std::string> special;
    bool periodic = false;
};

} // namespace engine
