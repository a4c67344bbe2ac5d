// The instruction set of compiled complex formulas (the complex colouring
// of the plane) and its interpreter, over the Complex kernels.
#pragma once

#include "engine/compile/program_builder.h"
#include "engine/values/complex.h"

#include <span>

namespace engine::compile {

enum class ComplexOp : std::uint8_t {
    // r[dst] = r[a] op r[b]
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    // times or divided by the real immediate k
    ScaleK,
    DivRealK,
    // r[dst] = f(r[a])
    Neg,
    Sin,
    Cos,
    Tan,
    Sec,
    Csc,
    Cot,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
    Exp,
    Ln,
    Sqrt,
    Abs,
    Re,
    Im,
    Arg,
    Conj,
    // r[dst] = r[a]; never emitted (there are no cases in complex formulas)
    Move,
};

struct ComplexSet {
    using Scalar = Complex;
    using Op = ComplexOp;
    struct Extra {};

    static int operandCount(ComplexOp op) {
        return op == ComplexOp::Add || op == ComplexOp::Sub || op == ComplexOp::Mul || op == ComplexOp::Div ||
                       op == ComplexOp::Pow
                   ? 2
                   : 1;
    }
    static bool isJump(ComplexOp) { return false; }
    static bool isCommutative(ComplexOp op) { return op == ComplexOp::Add || op == ComplexOp::Mul; }
    static std::pair<std::uint64_t, std::uint64_t> constantKey(Complex z) {
        return {doubleBits(z.re), doubleBits(z.im)};
    }
    static void run(const Instruction<ComplexOp>* code, std::size_t count, Complex* r, const Extra& extra);
};

using ComplexProgram = Program<ComplexSet>;

Complex runComplexProgram(const ComplexProgram& program, Complex z);

// Runs the program at each of zs (equal lengths), decoding each instruction
// once per block of points.
void sampleComplexProgram(const ComplexProgram& program, std::span<const Complex> zs, std::span<Complex> out);

} // namespace engine::compile
