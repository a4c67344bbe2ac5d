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

// Programs with more live values than this take their registers from the heap.
constexpr std::uint32_t kStackRegisters = 256;

inline bool tolerantEqual(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

inline double signOf(double x) {
    if (std::isnan(x)) return x;
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}

inline double modOf(double a, double b) { return std::fmod(std::fmod(a, b) + b, b); }

} // namespace

bool holdsTolerant(RelOp op, double a, double b) {
    switch (op) {
    case RelOp::Eq: return tolerantEqual(a, b);
    case RelOp::Ne: return !tolerantEqual(a, b);
    case RelOp::Lt: return a < b && !tolerantEqual(a, b);
    case RelOp::Gt: return a > b && !tolerantEqual(a, b);
    case RelOp::Le: return a < b || tolerantEqual(a, b);
    case RelOp::Ge: return a > b || tolerantEqual(a, b);
    }
    return false;
}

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
    case RealOp::Jump: return 0;
    default: return 1;
    }
}

void RealSet::run(const Instruction<RealOp>* code, std::size_t count, double* r, const Extra& natives) {
    std::size_t pc = 0;
    while (pc < count) {
        const Instruction<RealOp>& in = code[pc++];
        switch (in.op) {
        case RealOp::Add: r[in.dst] = r[in.a] + r[in.b]; break;
        case RealOp::Sub: r[in.dst] = r[in.a] - r[in.b]; break;
        case RealOp::Mul: r[in.dst] = r[in.a] * r[in.b]; break;
        case RealOp::Div: r[in.dst] = r[in.a] / r[in.b]; break;
        case RealOp::Pow: r[in.dst] = realPower(r[in.a], r[in.b]); break;
        case RealOp::Min: r[in.dst] = std::fmin(r[in.a], r[in.b]); break;
        case RealOp::Max: r[in.dst] = std::fmax(r[in.a], r[in.b]); break;
        case RealOp::Mod: r[in.dst] = modOf(r[in.a], r[in.b]); break;
        case RealOp::AddK: r[in.dst] = r[in.a] + in.k; break;
        case RealOp::SubK: r[in.dst] = r[in.a] - in.k; break;
        case RealOp::KSub: r[in.dst] = in.k - r[in.a]; break;
        case RealOp::MulK: r[in.dst] = r[in.a] * in.k; break;
        case RealOp::DivK: r[in.dst] = r[in.a] / in.k; break;
        case RealOp::KDiv: r[in.dst] = in.k / r[in.a]; break;
        case RealOp::PowK: {
            double x = r[in.a];
            if (x >= 0) {
                r[in.dst] = std::pow(x, in.k);
            } else if (in.aux == 0) {
                r[in.dst] = kNaN;
            } else {
                double p = std::pow(-x, in.k);
                r[in.dst] = in.aux == 1 ? p : -p;
            }
            break;
        }
        case RealOp::Neg: r[in.dst] = -r[in.a]; break;
        case RealOp::Abs: r[in.dst] = std::fabs(r[in.a]); break;
        case RealOp::Sqrt: r[in.dst] = std::sqrt(r[in.a]); break;
        case RealOp::Cbrt: r[in.dst] = std::cbrt(r[in.a]); break;
        case RealOp::Exp: r[in.dst] = std::exp(r[in.a]); break;
        case RealOp::Ln: r[in.dst] = std::log(r[in.a]); break;
        case RealOp::Log10: r[in.dst] = std::log10(r[in.a]); break;
        case RealOp::Sin: r[in.dst] = std::sin(r[in.a]); break;
        case RealOp::Cos: r[in.dst] = std::cos(r[in.a]); break;
        case RealOp::Tan: r[in.dst] = std::tan(r[in.a]); break;
        case RealOp::Sec: r[in.dst] = 1 / std::cos(r[in.a]); break;
        case RealOp::Csc: r[in.dst] = 1 / std::sin(r[in.a]); break;
        case RealOp::Cot: r[in.dst] = 1 / std::tan(r[in.a]); break;
        case RealOp::Asin: r[in.dst] = std::asin(r[in.a]); break;
        case RealOp::Acos: r[in.dst] = std::acos(r[in.a]); break;
        case RealOp::Atan: r[in.dst] = std::atan(r[in.a]); break;
        case RealOp::Sinh: r[in.dst] = std::sinh(r[in.a]); break;
        case RealOp::Cosh: r[in.dst] = std::cosh(r[in.a]); break;
        case RealOp::Tanh: r[in.dst] = std::tanh(r[in.a]); break;
        case RealOp::Floor: r[in.dst] = std::floor(r[in.a]); break;
        case RealOp::Ceil: r[in.dst] = std::ceil(r[in.a]); break;
        case RealOp::Round: r[in.dst] = std::floor(r[in.a] + 0.5); break;
        case RealOp::Sign: r[in.dst] = signOf(r[in.a]); break;
        case RealOp::Factorial: r[in.dst] = factorialOf(r[in.a]); break;
        case RealOp::NormalPdf: r[in.dst] = normalDensity(r[in.a], r[in.b], r[in.c]); break;
        case RealOp::TPdf: r[in.dst] = tDensity(r[in.a], r[in.b]); break;
        case RealOp::ChisqPdf: r[in.dst] = chisqDensity(r[in.a], r[in.b]); break;
        case RealOp::BinomPdf: r[in.dst] = binomialProbability(r[in.a], r[in.b], r[in.c]); break;
        case RealOp::PoissonPdf: r[in.dst] = poissonProbability(r[in.a], r[in.b]); break;
        case RealOp::Native: r[in.dst] = natives[in.index](r[in.a]); break;
        case RealOp::Move: r[in.dst] = r[in.a]; break;
        case RealOp::Jump: pc = in.index; break;
        case RealOp::JumpIf:
            if (holdsTolerant(static_cast<RelOp>(in.aux), r[in.a], r[in.b])) pc = in.index;
            break;
        case RealOp::JumpUnless:
            if (!holdsTolerant(static_cast<RelOp>(in.aux), r[in.a], r[in.b])) pc = in.index;
            break;
        case RealOp::JumpIfK:
            if (holdsTolerant(static_cast<RelOp>(in.aux), r[in.a], in.k)) pc = in.index;
            break;
        case RealOp::JumpUnlessK:
            if (!holdsTolerant(static_cast<RelOp>(in.aux), r[in.a], in.k)) pc = in.index;
            break;
        }
    }
}

namespace {

// Registers on the stack unless the program needs more than fit there.
class RegisterFile {
public:
    explicit RegisterFile(const RealProgram& program) {
        if (program.registerCount > kStackRegisters) {
            m_heap.resize(program.registerCount);
            m_r = m_heap.data();
        }
        std::copy(program.constants.begin(), program.constants.end(), m_r + program.arity);
    }
    RegisterFile(const RegisterFile&) = delete;
    RegisterFile& operator=(const RegisterFile&) = delete;
    double* data() { return m_r; }

private:
    double m_stack[kStackRegisters];
    std::vector<double> m_heap;
    double* m_r = m_stack;
};

} // namespace

double runRealProgram(const RealProgram& program, std::span<const double> args) {
    if (args.size() < program.arity) return kNaN;
    RegisterFile file(program);
    double* r = file.data();
    std::copy_n(args.data(), program.arity, r);
    RealSet::run(program.code.data(), program.code.size(), r, program.extra);
    return r[program.result];
}

void sampleRealProgram(const RealProgram& program, std::span<const double> xs, std::span<double> out) {
    RegisterFile file(program);
    double* r = file.data();
    const auto* code = program.code.data();
    std::size_t count = program.code.size();
    for (std::size_t j = 0; j < xs.size(); ++j) {
        if (program.arity > 0) r[0] = xs[j];
        RealSet::run(code, count, r, program.extra);
        out[j] = r[program.result];
    }
}

} // namespace engine::compile
