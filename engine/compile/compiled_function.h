// Formulas compiled once into fast functions over doubles for plotting and
// numeric answer checks. Every failure happens while compiling (MathError);
// a compiled function never throws and gives NaN where it has no value.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/syntax/node.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

namespace compile {
template <class Set> struct Program;
struct RealSet;
} // namespace compile

// A plain function of one real number, such as a fitted model's prediction.
// It must not throw.
using NativeFunction = std::function<double(double)>;

// What compileReal asks about names. Unset lookups answer nothing. The
// answers are taken once: a definition changed later needs a recompile.
struct CompileContext {
    std::vector<std::string> vars; // the compiled function's arguments, in order
    AngleUnit angle = AngleUnit::Rad;
    std::function<std::optional<double>(const std::string&)> value;
    std::function<std::shared_ptr<const UserFunction>(const std::string&)> func; // body already expanded
    std::function<NativeFunction(const std::string&)> native;                    // empty when none
};

// Immutable and cheap to copy: copies share one program. A default-made
// function is NaN everywhere.
class CompiledFunction {
public:
    CompiledFunction() = default;

    // The arguments in the order of CompileContext::vars; NaN when fewer
    // are given.
    double operator()(std::span<const double> args) const;
    // The function of its first variable (the usual y = f(x)).
    double operator()(double x) const { return (*this)(std::span<const double>(&x, 1)); }

    // Fills out[j] with the value at xs[j] (one-variable functions): the
    // sampling loop of a graph without per-point set-up.
    void sample(std::span<const double> xs, std::span<double> out) const;
    // The same with the arguments after the first held fixed: out[j] is the
    // value at (xs[j], rest[0], …), one row of a grid over the plane. NaN
    // everywhere when `rest` is shorter than the function needs.
    void sample(std::span<const double> xs, std::span<const double> rest, std::span<double> out) const;
    // A grid over the plane: out[j * xs.size() + i] is the value at (xs[i],
    // ys[j]), exactly what sample() gives row by row with rest = {ys[j]}.
    // Work on x alone or y alone is done once per column or row. Rows that
    // do not fit in `out` are left out; a last one that fits in part is cut.
    void sampleGrid(std::span<const double> xs, std::span<const double> ys, std::span<double> out) const;

    std::size_t arity() const;
    // The number of instructions run per evaluation (for tests and tuning).
    std::size_t instructionCount() const;

private:
    friend CompiledFunction compileReal(const NodePtr& tree, const CompileContext& context);
    std::shared_ptr<const compile::Program<compile::RealSet>> m_program;
};

// Throws MathError for anything that cannot be drawn on the real plane.
CompiledFunction compileReal(const NodePtr& tree, const CompileContext& context);

} // namespace engine
