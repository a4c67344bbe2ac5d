/*
 * Evaluates typed lines one by one and remembers what they define. The session passes itself to
 * the evaluator as the environment, so a line's names are looked up in the two maps that earlier
 * lines filled. A line changes the maps only after it has evaluated without error and its name has
 * proved not to be reserved.
 */
#include "cli/session.h"

#include "engine/library/library_names.h"
#include "engine/program/standalone_line.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

namespace cli {

using namespace engine;

LineResult Session::enter(const std::string& line) {
    LineResult result = evaluateStandaloneLine(line, *this, m_settings);
    if (result.status != LineStatus::Value && result.status != LineStatus::Function) return result;
    Statement stmt = parseStatement(line); // parsed fine a moment ago
    const auto* def = stmt.as<DefineStatement>();
    if (!def) return result;
    if (isReservedName(def->name)) {
        LineResult error;
        error.status = LineStatus::Error;
        error.message = def->name + " is a built-in name and can't be redefined";
        return error;
    }
    // A name lives in one map at a time: after a = 2, the line a(x) = x^2 removes the value a.
    if (def->params) {
        m_values.erase(def->name);
        m_functions[def->name] = std::make_shared<UserFunction>(UserFunction{*def->params, def->body});
    } else {
        m_functions.erase(def->name);
        // The computed value is kept, not the expression, so redefining a later doesn't change a b
        // that was defined from it.
        m_values[def->name] = *result.value;
    }
    return result;
}

std::optional<Value> Session::value(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const UserFunction> Session::func(const std::string& name) const {
    auto it = m_functions.find(name);
    return it == m_functions.end() ? nullptr : it->second;
}

} // namespace cli
