/*
 * Parses one line, evaluates it against the given environment and packs the outcome into a
 * LineResult. A definition stores nothing in the environment: with parameters it is only
 * described, without them its body is evaluated like an expression. Math errors and pending
 * answers become statuses instead of leaving the function.
 */
#include "engine/program/standalone_line.h"

#include "engine/eval/evaluator.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/values/number_format.h"

namespace engine {

namespace {

LineResult valueResult(Value v) {
    LineResult r;
    r.status = LineStatus::Value;
    // The text is made before the value is moved away.
    r.text = formatValue(v);
    r.value = std::move(v);
    return r;
}

LineResult resultOf(const Statement& stmt, const Environment& env, const EngineSettings& settings) {
    LineResult r;
    if (stmt.as<EmptyStatement>()) return r;
    if (const auto* e = stmt.as<ExprStatement>()) return valueResult(evaluate(e->expr, env, settings));
    if (const auto* d = stmt.as<DefineStatement>()) {
        // The body is not evaluated, since its parameters have no values yet.
        if (d->params) {
            r.status = LineStatus::Function;
            r.name = d->name;
            r.params = *d->params;
            return r;
        }
        return valueResult(evaluate(d->body, env, settings));
    }
    // Relies on a relation being the one kind left after the checks above.
    const auto& rel = *stmt.as<RelationStatement>();
    r.status = LineStatus::Relation;
    r.holds = compareValues(rel.op, evaluate(rel.left, env, settings), evaluate(rel.right, env, settings));
    return r;
}

} // namespace

LineResult evaluateStandaloneLine(std::string_view text, const Environment& env, const EngineSettings& settings) {
    try {
        return resultOf(parseStatement(text), env, settings);
    } catch (const PendingError&) {
        LineResult r;
        r.status = LineStatus::Pending;
        return r;
    } catch (const MathError& e) {
        LineResult r;
        r.status = LineStatus::Error;
        r.message = e.message;
        r.pos = e.pos;
        return r;
    }
}

} // namespace engine
