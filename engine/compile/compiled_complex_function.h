// Formulas in one complex variable compiled once into fast functions for
// the complex colouring of the plane. Failures happen while compiling
// (MathError); the compiled function never throws.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/syntax/node.h"
#include "engine/values/complex.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

namespace compile {
template <class Set> struct Program;
struct ComplexSet;
} // namespace compile

// What compileComplex asks about names; unset lookups answer nothing.
struct ComplexCompileContext {
    std::string variable = "z";
    AngleUnit angle = AngleUnit::Rad;
    std::function<std::optional<Complex>(const std::string&)> value;
    std::function<std::shared_ptr<const UserFunction>(const std::string&)> func; // body already expanded
};

// Immutable and cheap to copy: copies share one program. A default-made
// function gives NaN everywhere.
class CompiledComplexFunction {
public:
    CompiledComplexFunction() = default;

    Complex operator()(Complex z) const;
    // Fills out[j] with the value at zs[j]: the colouring loop of the plane,
    // decoding each instruction once per block of points.
    void sample(std::span<const Complex> zs, std::span<Complex> out) const;
    std::size_t instructionCount() const;

private:
    friend CompiledComplexFunction compileComplex(const NodePtr& tree, const ComplexCompileContext& context);
    std::shared_ptr<const compile::Program<compile::ComplexSet>> m_program;
};

// Throws MathError for anything that is not a formula in complex numbers.
CompiledComplexFunction compileComplex(const NodePtr& tree, const ComplexCompileContext& context);

} // namespace engine
