// Any bytes, read as a line and evaluated in both modes, must end in a value
// or a MathError, and the canonical text of what parsed must read back.
#include "engine/fuzz/harnesses.h"

#include "engine/eval/evaluator.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"
#include "engine/values/number_format.h"

namespace fuzz {

int line(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Statement stmt;
    try {
        stmt = parseStatement(text);
    } catch (const MathError&) {
        return 0;
    }
    const auto* expr = stmt.as<ExprStatement>();
    if (!expr) return 0;
    std::string canonical = treeToText(expr->expr);
    try {
        parseExpression(canonical);
    } catch (const MathError&) {
        fail("the canonical text of a parsed line does not read back");
    }
    EmptyEnvironment env;
    for (EngineSettings settings :
         {EngineSettings{AngleUnit::Rad, false}, EngineSettings{AngleUnit::Deg, true}}) {
        try {
            (void)formatValue(evaluate(expr->expr, env, settings));
        } catch (const MathError&) {
        }
    }
    return 0;
}

} // namespace fuzz
