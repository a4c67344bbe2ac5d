// Graphables for tests: formulas compiled straight from text, and records
// built around them, so scene tests need no line program.
#pragma once

#include "engine/compile/compiled_complex_function.h"
#include "engine/compile/compiled_function.h"
#include "engine/program/graphable.h"
#include "engine/syntax/parser.h"

#include <string>
#include <utility>
#include <vector>

namespace graph::testing {

inline engine::CompiledFunction fnOf(const std::string& formula, std::vector<std::string> vars = {"x"}) {
    engine::CompileContext context;
    context.vars = std::move(vars);
    return engine::compileReal(engine::parseExpression(formula), context);
}

inline engine::CompiledComplexFunction complexFnOf(const std::string& formula) {
    return engine::compileComplex(engine::parseExpression(formula), engine::ComplexCompileContext{});
}

inline engine::Graphable graphableOf(std::string id, auto data, std::string label = {}) {
    engine::Graphable g;
    g.id = std::move(id);
    g.label = std::move(label);
    g.data = std::move(data);
    return g;
}

// y = formula in x (or x = formula in y), with the given region side.
inline engine::Graphable curveOf(std::string id, const std::string& formula,
                                 engine::RelOp op = engine::RelOp::Eq,
                                 engine::CurveDir dir = engine::CurveDir::Y) {
    engine::CurveGraph c;
    c.dir = dir;
    c.fn = fnOf(formula, {dir == engine::CurveDir::Y ? "x" : "y"});
    c.op = op;
    return graphableOf(std::move(id), std::move(c), (dir == engine::CurveDir::Y ? "y = " : "x = ") + formula);
}

inline engine::Graphable pointOf(std::string id, double x, double y, std::string name = {}) {
    const bool drag = !name.empty(); // before the name is moved away
    return graphableOf(std::move(id), engine::PointGraph{x, y, drag}, std::move(name));
}

} // namespace graph::testing
