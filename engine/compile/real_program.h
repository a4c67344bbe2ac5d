// The instruction set of compiled real formulas and its interpreter: one
// tight loop over a flat array, no allocation, nothing that throws.
#pragma once

#include "engine/eval/evaluator.h"

#include "engine/compile/compiled_function.h"
#include "engine/compile/program_builder.h"
#include "engine/syntax/node.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace engine::compile {

enum class RealOp : std::uint8_t {
    // r[dst] = r[a] op r[b]
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Min,
    Max,
    Mod,
    // with the immediate k: r[a] + k, r[a] - k, k - r[a], r[a] * k, r[a] / k, k / r[a]
    AddK,
    SubK,
    KSub,
    MulK,
    DivK,
    KDiv,
    // r[a] ^ k for a constant non-integer k (aux: 0 NaN, 1 plus, 2 minus for
    // a negative base, from negativeBaseSign(k)); k ^ r[a] by the real power rule
    PowK,
    KPow,
    // r[dst] = f(r[a])
    Neg,
    Abs,
    Sqrt,
    Cbrt,
    Exp,
    Ln,
    Log10,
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
    Floor,
    Ceil,
    Round,
    Sign,
    Factorial,
    // statistics densities over a, b (and c)
    NormalPdf,
    TPdf,
    ChisqPdf,
    BinomPdf,
    PoissonPdf,
    // r[dst] = natives[index](r[a])
    Native,
    // control: r[dst] = r[a]; r[dst] = k; jump to index; jump when
    // (r[a] aux r[b]) holds or fails, tolerantly; the same against k
    Move,
    MoveK,
    Jump,
    JumpIf,
    JumpUnless,
    JumpIfK,
    JumpUnlessK,
};

struct RealSet {
    using Scalar = double;
    using Op = RealOp;
    using Extra = std::vector<NativeFunction>;

    static int operandCount(RealOp op);
    static bool isJump(RealOp op) { return op >= RealOp::Jump; }
    static bool isCommutative(RealOp op) {
        return op == RealOp::Add || op == RealOp::Mul || op == RealOp::Min || op == RealOp::Max;
    }
    static std::pair<std::uint64_t, std::uint64_t> constantKey(double v) { return {doubleBits(v), 0}; }
    static void run(const Instruction<RealOp>* code, std::size_t count, double* r, const Extra& natives);
};

using RealProgram = Program<RealSet>;

// Points run together by the block interpreter: each instruction is decoded
// once per block instead of once per point.
inline constexpr std::size_t kRealLanes = 64;

// Runs code for kRealLanes points at once. Register u of lane l lives at
// low[u * kRealLanes + l] when u < split, else at high[(u - split) *
// kRealLanes + l], so values kept for many blocks are read where they lie.
void runRealLanes(const Instruction<RealOp>* code, std::size_t count, double* low, std::uint32_t split,
                  double* high, const std::vector<NativeFunction>& natives);

// Runs a finished program on the arguments; NaN when too few are given.
double runRealProgram(const RealProgram& program, std::span<const double> args);

// Runs a program of at most one argument at each of xs (equal lengths): the
// register file is set up once for all of them.
// `rest` holds the arguments after the first (at least arity - 1 of them).
void sampleRealProgram(const RealProgram& program, std::span<const double> xs, std::span<const double> rest,
                       std::span<double> out);

// Case conditions use the evaluator's tolerant comparison.
inline bool holdsTolerant(RelOp op, double a, double b) { return compareTolerant(op, a, b); }

} // namespace engine::compile
