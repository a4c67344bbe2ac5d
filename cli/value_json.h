// JSON forms of trees, statements, values and line results: a stable
// contract that scripts and end-to-end checks rely on.
#pragma once

#include "engine/program/line_result.h"
#include "engine/syntax/node.h"
#include "engine/syntax/statement.h"
#include "engine/values/value.h"

#include <nlohmann/json.hpp>

namespace cli {

nlohmann::ordered_json nodeToJson(const engine::NodePtr& node);
nlohmann::ordered_json statementToJson(const engine::Statement& stmt);
nlohmann::ordered_json valueToJson(const engine::Value& value);
nlohmann::ordered_json lineResultToJson(const std::string& id, const engine::LineResult& result);

// One line of JSON; invalid UTF-8 in texts is replaced, never fatal.
std::string dumpLine(const nlohmann::ordered_json& j);

} // namespace cli
