/*
 * Executes compiled real programs in two ways: for a single set of arguments, or for a block of
 * kLanes points with each instruction applied across the whole block. Both interpreters expand the
 * same operation list into the same pure() template, so arithmetic is defined once and only
 * control flow differs. A run places arguments and constants in the first registers, executes the
 * code and reads program.result. In the block form an array of resume positions, shared by moves
 * and jumps, records for each lane where it becomes active again. The scalar loop also serves
 * ProgramBuilder, which calls it to fold constant operations.
 */
#include "engine/compile/real_program.h"

#include "engine/compile/real_power.h"
#include "engine/library/statistics_library.h"
#include "engine/values/gamma.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::compile {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Passed as the split of runRealLanes when one buffer holds all registers: every register number
// then falls below the split.
constexpr std::uint32_t kAllLow = std::numeric_limits<std::uint32_t>::max();

// Programs with more live values than this take their registers from the heap.
constexpr std::uint32_t kStackRegisters = 256;

constexpr std::size_t kLanes = kRealLanes;

// NaN is passed on, since both comparisons below would be false for it and give 0. Both zeros give
// 0.0.
inline double signOf(double x) {
    if (std::isnan(x)) return x;
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}

// The result takes the sign of b, unlike plain fmod. For a = -7, b = 3: fmod gives -1, adding 3
// gives 2, and the outer fmod keeps 2. For a = 7, b = 3 the sum is 4, which the outer fmod brings
// back to 1. A zero b gives NaN.
inline double modOf(double a, double b) { return std::fmod(std::fmod(a, b) + b, b); }

// Power with a constant exponent, where the sign rule for negative bases is already encoded in
// mode: 0 means no real value, 1 a positive result, anything else a negative one. With x = -8, k =
// 1/3 and mode 2, pow(8, 1/3) is about 2 and the result about -2.
inline double powerWithSign(double x, double k, std::uint8_t mode) {
    if (x >= 0) return std::pow(x, k);
    if (mode == 0) return kNaN;
    double p = std::pow(-x, k);
    return mode == 1 ? p : -p;
}

// Every computation without side effects, listed once so that the
// point-by-point and the block interpreter cannot drift apart.
// clang-format off
#define MATHLOOM_REAL_PURE_OPS(X)                                                                            \
    X(Add) X(Sub) X(Mul) X(Div) X(Pow) X(Min) X(Max) X(Mod) X(AddK) X(SubK) X(KSub) X(MulK) X(DivK)          \
    X(KDiv) X(PowK) X(KPow) X(Neg) X(Abs) X(Sqrt) X(Cbrt) X(Exp) X(Ln) X(Log10) X(Sin) X(Cos) X(Tan)         \
    X(Sec) X(Csc) X(Cot) X(Asin) X(Acos) X(Atan) X(Sinh) X(Cosh) X(Tanh) X(Floor) X(Ceil) X(Round)           \
    X(Sign) X(Factorial) X(NormalPdf) X(TPdf) X(ChisqPdf) X(BinomPdf) X(PoissonPdf)
// clang-format on

template <RealOp op> inline double pure(double a, double b, double c, double k, std::uint8_t aux) {
    // The operation is a template argument, so each instantiation keeps a single branch and a lane
    // loop around it contains no dispatch. Callers pass all of a, b, c, k and aux whatever the
    // operation; those it does not use are ignored. An operation added to the macro list without a
    // branch here fails to compile at the final static_assert.
    if constexpr (op == RealOp::Add) return a + b;
    else if constexpr (op == RealOp::Sub) return a - b;
    else if constexpr (op == RealOp::Mul) return a * b;
    else if constexpr (op == RealOp::Div) return a / b;
    else if constexpr (op == RealOp::Pow) return realPower(a, b);
    else if constexpr (op == RealOp::Min) return std::fmin(a, b);
    else if constexpr (op == RealOp::Max) return std::fmax(a, b);
    else if constexpr (op == RealOp::Mod) return modOf(a, b);
    else if constexpr (op == RealOp::AddK) return a + k;
    else if constexpr (op == RealOp::SubK) return a - k;
    else if constexpr (op == RealOp::KSub) return k - a;
    else if constexpr (op == RealOp::MulK) return a * k;
    else if constexpr (op == RealOp::DivK) return a / k;
    else if constexpr (op == RealOp::KDiv) return k / a;
    else if constexpr (op == RealOp::PowK) return powerWithSign(a, k, aux);
    else if constexpr (op == RealOp::KPow) return realPower(k, a);
    else if constexpr (op == RealOp::Neg) return -a;
    else if constexpr (op == RealOp::Abs) return std::fabs(a);
    else if constexpr (op == RealOp::Sqrt) return std::sqrt(a);
    else if constexpr (op == RealOp::Cbrt) return std::cbrt(a);
    else if constexpr (op == RealOp::Exp) return std::exp(a);
    else if constexpr (op == RealOp::Ln) return std::log(a);
    else if constexpr (op == RealOp::Log10) return std::log10(a);
    else if constexpr (op == RealOp::Sin) return std::sin(a);
    else if constexpr (op == RealOp::Cos) return std::cos(a);
    else if constexpr (op == RealOp::Tan) return std::tan(a);
    else if constexpr (op == RealOp::Sec) return 1 / std::cos(a);
    else if constexpr (op == RealOp::Csc) return 1 / std::sin(a);
    else if constexpr (op == RealOp::Cot) return 1 / std::tan(a);
    else if constexpr (op == RealOp::Asin) return std::asin(a);
    else if constexpr (op == RealOp::Acos) return std::acos(a);
    else if constexpr (op == RealOp::Atan) return std::atan(a);
    else if constexpr (op == RealOp::Sinh) return std::sinh(a);
    else if constexpr (op == RealOp::Cosh) return std::cosh(a);
    else if constexpr (op == RealOp::Tanh) return std::tanh(a);
    else if constexpr (op == RealOp::Floor) return std::floor(a);
    else if constexpr (op == RealOp::Ceil) return std::ceil(a);
    else if constexpr (op == RealOp::Round) return std::floor(a + 0.5);
    else if constexpr (op == RealOp::Sign) return signOf(a);
    else if constexpr (op == RealOp::Factorial) return factorialOf(a);
    else if constexpr (op == RealOp::NormalPdf) return normalDensity(a, b, c);
    else if constexpr (op == RealOp::TPdf) return tDensity(a, b);
    else if constexpr (op == RealOp::ChisqPdf) return chisqDensity(a, b);
    else if constexpr (op == RealOp::BinomPdf) return binomialProbability(a, b, c);
    else if constexpr (op == RealOp::PoissonPdf) return poissonProbability(a, b);
    else static_assert(op != op, "not a pure operation");
}

// Scalar decision for one jump. The K forms compare a with the immediate and ignore b.
inline bool jumpTaken(const Instruction<RealOp>& in, double a, double b) {
    auto rel = static_cast<RelOp>(in.aux);
    switch (in.op) {
    case RealOp::Jump: return true;
    case RealOp::JumpIf: return holdsTolerant(rel, a, b);
    case RealOp::JumpUnless: return !holdsTolerant(rel, a, b);
    case RealOp::JumpIfK: return holdsTolerant(rel, a, in.k);
    case RealOp::JumpUnlessK: return !holdsTolerant(rel, a, in.k);
    default: return false;
    }
}

// Registers on the stack unless the program needs more than fit there.
class RegisterFile {
public:
    // Fills in the constants only. The caller must write the arguments, and stack temporaries
    // start uninitialised, so the code has to write each one before reading it.
    explicit RegisterFile(const RealProgram& program) {
        if (program.registerCount > kStackRegisters) {
            m_heap.resize(program.registerCount);
            m_r = m_heap.data();
        }
        std::copy(program.constants.begin(), program.constants.end(), m_r + program.arity);
    }
    // m_r may point into the object's own m_stack, so a member-wise copy would keep using the
    // registers of the source object.
    RegisterFile(const RegisterFile&) = delete;
    RegisterFile& operator=(const RegisterFile&) = delete;
    double* data() { return m_r; }

private:
    double m_stack[kStackRegisters];
    std::vector<double> m_heap;
    double* m_r = m_stack;
};

// Each jump also finds the first instruction after it that some lane
// reaches: code no lane reaches (the branches of a case that no point of the
// block selects) is skipped as a whole.
template <RelOp rel, bool when, bool immediate>
std::size_t jumpLanesAs(const Instruction<RealOp>& in, std::size_t pc, const double* a, const double* b,
                        std::uint32_t* resume) {
    // Starts at the maximum so that the minimum over the lanes replaces it.
    std::uint32_t next = std::numeric_limits<std::uint32_t>::max();
    auto after = static_cast<std::uint32_t>(pc + 1);
    for (std::size_t l = 0; l < kLanes; ++l) {
        // A lane is active when its resume position is not beyond pc. A lane still waiting for a
        // later position must not take this jump, whatever its registers compare to.
        bool take = resume[l] <= pc && holdsTolerant(rel, a[l], immediate ? in.k : b[l]) == when;
        // A waiting lane keeps its own target. The scheme relies on forward jumps: a target at or
        // before pc would leave the lane active and never move execution back.
        resume[l] = take ? in.index : resume[l];
        // An old resume position can lie far behind pc, so it is raised to the following
        // instruction first. With pc = 4 and target 9, one lane jumping and one falling through
        // give min(9, 5) = 5; if all lanes jump, execution continues at 9.
        next = std::min(next, std::max(resume[l], after));
    }
    return next;
}

template <RelOp rel>
std::size_t jumpLanesFor(const Instruction<RealOp>& in, std::size_t pc, const double* a, const double* b,
                         std::uint32_t* resume) {
    // Turns the jump kind into two compile-time flags: whether a true or a false comparison takes
    // the jump, and whether the right side is the immediate or register b.
    switch (in.op) {
    case RealOp::JumpIf: return jumpLanesAs<rel, true, false>(in, pc, a, b, resume);
    case RealOp::JumpUnless: return jumpLanesAs<rel, false, false>(in, pc, a, b, resume);
    case RealOp::JumpIfK: return jumpLanesAs<rel, true, true>(in, pc, a, b, resume);
    case RealOp::JumpUnlessK: return jumpLanesAs<rel, false, true>(in, pc, a, b, resume);
    default: return pc + 1;
    }
}

// The conditional jump of every lane that reached it, with the comparison
// fixed at compile time so that the lane loop has no switch inside. Returns
// the next instruction some lane reaches.
std::size_t jumpLanes(const Instruction<RealOp>& in, std::size_t pc, const double* a, const double* b,
                      std::uint32_t* resume) {
    switch (static_cast<RelOp>(in.aux)) {
    case RelOp::Eq: return jumpLanesFor<RelOp::Eq>(in, pc, a, b, resume);
    case RelOp::Ne: return jumpLanesFor<RelOp::Ne>(in, pc, a, b, resume);
    case RelOp::Lt: return jumpLanesFor<RelOp::Lt>(in, pc, a, b, resume);
    case RelOp::Gt: return jumpLanesFor<RelOp::Gt>(in, pc, a, b, resume);
    case RelOp::Le: return jumpLanesFor<RelOp::Le>(in, pc, a, b, resume);
    case RelOp::Ge: return jumpLanesFor<RelOp::Ge>(in, pc, a, b, resume);
    }
    // Reached only if aux matches no comparison; no lane jumps and execution goes on with the next
    // instruction.
    return pc + 1;
}

// An unconditional jump for the lanes that reached it.
std::size_t jumpAllLanes(const Instruction<RealOp>& in, std::size_t pc, std::uint32_t* resume) {
    std::uint32_t next = std::numeric_limits<std::uint32_t>::max();
    auto after = static_cast<std::uint32_t>(pc + 1);
    for (std::size_t l = 0; l < kLanes; ++l) {
        // Active lanes all leave for the target, but waiting lanes may resume earlier. With pc =
        // 6, target 10 and a lane waiting for 8, the next instruction run is 8; the lanes sent to
        // 10 stay inactive until then.
        resume[l] = resume[l] <= pc ? in.index : resume[l];
        next = std::min(next, std::max(resume[l], after));
    }
    return next;
}

} // namespace

// Pure instructions run for every lane: a lane that skipped a branch
// computes values nobody reads there, which is harmless because live ranges
// are linear (nothing live across a branch is written inside it). Moves and
// jumps only act for lanes that reached them, and a stretch of code that no
// lane reaches is not run at all, so each branch of a case costs only the
// blocks holding points that select it.
void runRealLanes(const Instruction<RealOp>* code, std::size_t count, double* low, std::uint32_t split,
                  double* high, const std::vector<NativeFunction>& natives) {
    // Each register is a run of kLanes consecutive doubles. Registers below split live in low, the
    // others in high, counted from split: with split = 4, register 6 starts at high + 2 * kLanes.
    auto lanes = [&](std::uint32_t reg) {
        return reg < split ? low + std::size_t{reg} * kLanes : high + std::size_t{reg - split} * kLanes;
    };
    // Zero makes every lane active from the first instruction.
    std::uint32_t resume[kLanes] = {};
    for (std::size_t pc = 0; pc < count; ++pc) {
        const Instruction<RealOp>& in = code[pc];
        // These addresses are formed for every instruction, even when a field is unused. The
        // builder leaves unused operands at 0, so they point at register 0 and the values read
        // there are ignored.
        double* d = lanes(in.dst);
        const double* a = lanes(in.a);
        const double* b = lanes(in.b);
        const double* c = lanes(in.c);
        switch (in.op) {
#define MATHLOOM_BLOCK_CASE(name)                                                                            \
    case RealOp::name:                                                                                       \
        for (std::size_t l = 0; l < kLanes; ++l) d[l] = pure<RealOp::name>(a[l], b[l], c[l], in.k, in.aux);  \
        break;
            MATHLOOM_REAL_PURE_OPS(MATHLOOM_BLOCK_CASE)
#undef MATHLOOM_BLOCK_CASE
        case RealOp::Native:
            // The call is made for every lane, including lanes that skipped this code and the
            // padding of a short last block. A native can therefore receive arguments that the
            // program's own conditions exclude, which does not happen in the scalar loop.
            for (std::size_t l = 0; l < kLanes; ++l) d[l] = natives[in.index](a[l]);
            break;
        case RealOp::Move:
            // The destination can be a merge register that several branches write. A waiting lane
            // may already hold its value from another branch, so it must keep d[l]; an
            // unconditional copy would overwrite it.
            for (std::size_t l = 0; l < kLanes; ++l) d[l] = resume[l] <= pc ? a[l] : d[l];
            break;
        case RealOp::MoveK:
            for (std::size_t l = 0; l < kLanes; ++l) d[l] = resume[l] <= pc ? in.k : d[l];
            break;
        // The loop's ++pc follows, hence the minus one. The returned position is at least pc + 1,
        // so this cannot wrap, and a position equal to count ends the loop.
        case RealOp::Jump: pc = jumpAllLanes(in, pc, resume) - 1; break;
        case RealOp::JumpIf:
        case RealOp::JumpUnless:
        case RealOp::JumpIfK:
        case RealOp::JumpUnlessK: pc = jumpLanes(in, pc, a, b, resume) - 1; break;
        }
    }
}

// The builder relies on this count for folding, for finding live code and for renumbering
// registers. A count too low would leave an operand with its old register number and could let its
// register be reused too early.
int RealSet::operandCount(RealOp op) {
    switch (op) {
    case RealOp::Add:
    case RealOp::Sub:
    case RealOp::Mul:
    case RealOp::Div:
    case RealOp::Pow:
    case RealOp::Min:
    case RealOp::Max:
    case RealOp::Mod:
    case RealOp::TPdf:
    case RealOp::ChisqPdf:
    case RealOp::PoissonPdf:
    case RealOp::JumpIf:
    case RealOp::JumpUnless: return 2;
    case RealOp::NormalPdf:
    case RealOp::BinomPdf: return 3;
    case RealOp::Jump:
    case RealOp::MoveK: return 0;
    // Covers the one-argument functions, the forms with an immediate operand, Native, Move, and
    // the conditional jumps that compare with an immediate.
    default: return 1;
    }
}

// Runs the code on one set of registers, which the caller has filled with arguments and constants.
// For folding, the builder passes a single instruction with operands in slots 0 to 2 and the
// result in slot 3.
void RealSet::run(const Instruction<RealOp>* code, std::size_t count, double* r, const Extra& natives) {
    std::size_t pc = 0;
    while (pc < count) {
        // pc already points at the next instruction before the switch, so a taken jump can simply
        // store its absolute target.
        const Instruction<RealOp>& in = code[pc++];
        switch (in.op) {
#define MATHLOOM_SCALAR_CASE(name)                                                                           \
    case RealOp::name: r[in.dst] = pure<RealOp::name>(r[in.a], r[in.b], r[in.c], in.k, in.aux); break;
            MATHLOOM_REAL_PURE_OPS(MATHLOOM_SCALAR_CASE)
#undef MATHLOOM_SCALAR_CASE
        case RealOp::Native: r[in.dst] = natives[in.index](r[in.a]); break;
        case RealOp::Move: r[in.dst] = r[in.a]; break;
        case RealOp::MoveK: r[in.dst] = in.k; break;
        case RealOp::Jump:
        case RealOp::JumpIf:
        case RealOp::JumpUnless:
        case RealOp::JumpIfK:
        case RealOp::JumpUnlessK:
            if (jumpTaken(in, r[in.a], r[in.b])) pc = in.index;
            break;
        }
    }
}

double runRealProgram(const RealProgram& program, std::span<const double> args) {
    // Too few arguments give NaN instead of reading past the span; extra ones are ignored.
    if (args.size() < program.arity) return kNaN;
    RegisterFile file(program);
    double* r = file.data();
    if (program.arity == 1) r[0] = args[0];
    else std::copy_n(args.data(), program.arity, r);
    RealSet::run(program.code.data(), program.code.size(), r, program.extra);
    // The result can be an argument or constant register, so a program with no instructions still
    // returns its value.
    return r[program.result];
}

// Only the first argument varies over xs. rest must hold at least arity - 1 values when there is
// more than one argument, and out at least xs.size() values.
void sampleRealProgram(const RealProgram& program, std::span<const double> xs, std::span<const double> rest,
                       std::span<double> out) {
    // One allocation per batch, never per point.
    std::vector<double> r(std::size_t{program.registerCount} * kLanes);
    // Constants and the fixed arguments are spread over all lanes once and stay valid for every
    // block, because the builder never gives their registers to temporaries.
    for (std::size_t j = 0; j < program.constants.size(); ++j)
        std::fill_n(r.begin() + static_cast<std::ptrdiff_t>((program.arity + j) * kLanes), kLanes,
                    program.constants[j]);
    // Arguments after the first hold one value across the whole batch.
    for (std::size_t a = 1; a < program.arity; ++a)
        std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(a * kLanes), kLanes, rest[a - 1]);
    const double* result = r.data() + std::size_t{program.result} * kLanes;
    for (std::size_t start = 0; start < xs.size(); start += kLanes) {
        std::size_t n = std::min(kLanes, xs.size() - start);
        // Without arguments, register 0 may be a constant, and copying xs there would destroy it.
        if (program.arity > 0) {
            std::copy_n(xs.begin() + static_cast<std::ptrdiff_t>(start), n, r.begin());
            // Pads a short last block, as every block runs all lanes. If kLanes were 8, ten points
            // would run as a block of 8 and a block of 2 with six lanes at 0.0, whose results are
            // not copied out.
            std::fill(r.begin() + static_cast<std::ptrdiff_t>(n), r.begin() + kLanes, 0.0);
        }
        runRealLanes(program.code.data(), program.code.size(), r.data(), kAllLow, r.data(), program.extra);
        std::copy_n(result, n, out.begin() + static_cast<std::ptrdiff_t>(start));
    }
}

} // namespace engine::compile
