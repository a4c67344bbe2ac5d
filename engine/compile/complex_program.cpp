/*
 * Interprets compiled complex register programs, at a single point or over many points in blocks
 * of 32. Registers hold the argument first, then the constants, then working values; both entry
 * points load the constants, put the point in register 0, run the instructions in order and read
 * the result register. The two switches expand one operation list over one kernel template, so an
 * operation computes the same formula either way. Constants are loaded once per call, before the
 * blocks, so code must not write to their registers.
 */
#include "engine/compile/complex_program.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace engine::compile {

namespace {

constexpr std::uint32_t kStackRegisters = 128;
constexpr std::size_t kLanes = 32;

// Every operation listed once, so the point-by-point and the block
// interpreter cannot drift apart.
// clang-format off
#define MATHLOOM_COMPLEX_OPS(X)                                                                              \
    X(Add) X(Sub) X(Mul) X(Div) X(Pow) X(ScaleK) X(DivRealK) X(Neg) X(Sin) X(Cos) X(Tan) X(Sec) X(Csc)       \
    X(Cot) X(Asin) X(Acos) X(Atan) X(Sinh) X(Cosh) X(Tanh) X(Exp) X(Ln) X(Sqrt) X(Abs) X(Re) X(Im)           \
    X(Arg) X(Conj) X(Move)
// clang-format on

template <ComplexOp op> inline Complex apply(Complex a, Complex b, double k) {
    // All three inputs are passed whatever the operation: unary ones ignore b, and only ScaleK and
    // DivRealK read k. The closing static_assert depends on op, so it fires only when a listed
    // operation has no branch here.
    if constexpr (op == ComplexOp::Add) return a + b;
    else if constexpr (op == ComplexOp::Sub) return a - b;
    else if constexpr (op == ComplexOp::Mul) return a * b;
    else if constexpr (op == ComplexOp::Div) return a / b;
    else if constexpr (op == ComplexOp::Pow) return a.pow(b);
    else if constexpr (op == ComplexOp::ScaleK) return a * Complex(k);
    else if constexpr (op == ComplexOp::DivRealK) return a / Complex(k);
    else if constexpr (op == ComplexOp::Neg) return -a;
    else if constexpr (op == ComplexOp::Sin) return a.sin();
    else if constexpr (op == ComplexOp::Cos) return a.cos();
    else if constexpr (op == ComplexOp::Tan) return a.tan();
    else if constexpr (op == ComplexOp::Sec) return kOne / a.cos();
    else if constexpr (op == ComplexOp::Csc) return kOne / a.sin();
    else if constexpr (op == ComplexOp::Cot) return a.cos() / a.sin();
    else if constexpr (op == ComplexOp::Asin) return a.asin();
    else if constexpr (op == ComplexOp::Acos) return a.acos();
    else if constexpr (op == ComplexOp::Atan) return a.atan();
    else if constexpr (op == ComplexOp::Sinh) return a.sinh();
    else if constexpr (op == ComplexOp::Cosh) return a.cosh();
    else if constexpr (op == ComplexOp::Tanh) return a.tanh();
    else if constexpr (op == ComplexOp::Exp) return a.exp();
    else if constexpr (op == ComplexOp::Ln) return a.log();
    else if constexpr (op == ComplexOp::Sqrt) return a.sqrt();
    else if constexpr (op == ComplexOp::Abs) return Complex(a.abs());
    else if constexpr (op == ComplexOp::Re) return Complex(a.re);
    else if constexpr (op == ComplexOp::Im) return Complex(a.im);
    else if constexpr (op == ComplexOp::Arg) return Complex(a.arg());
    else if constexpr (op == ComplexOp::Conj) return a.conj();
    else if constexpr (op == ComplexOp::Move) return a;
    else static_assert(op != op, "not an operation");
}

// Registers on the stack as raw bytes, so that none is zeroed before it is
// written (Complex is an implicit-lifetime type, created as it is used).
class RegisterFile {
public:
    // Fills only the constants, which follow the arguments: with arity 1, two constants and one
    // lane they land in m_r[1] and m_r[2]. The caller must write the argument itself.
    RegisterFile(const ComplexProgram& program, std::size_t lanes) {
        std::size_t size = std::size_t{program.registerCount} * lanes;
        // Exactly 128 values still fit on the stack. The vector is sized once and never grows, so
        // the pointer taken from it stays valid.
        if (size > kStackRegisters) {
            m_heap.resize(size);
            m_r = m_heap.data();
        }
        for (std::size_t j = 0; j < program.constants.size(); ++j)
            std::fill_n(m_r + (program.arity + j) * lanes, lanes, program.constants[j]);
    }
    // A copied m_r would still point into the source object's buffer.
    RegisterFile(const RegisterFile&) = delete;
    RegisterFile& operator=(const RegisterFile&) = delete;
    Complex* data() { return m_r; }

private:
    alignas(Complex) unsigned char m_stack[sizeof(Complex) * kStackRegisters];
    std::vector<Complex> m_heap;
    Complex* m_r = std::launder(reinterpret_cast<Complex*>(m_stack));
};

} // namespace

void ComplexSet::run(const Instruction<ComplexOp>* code, std::size_t count, Complex* r, const Extra&) {
    for (std::size_t pc = 0; pc < count; ++pc) {
        const Instruction<ComplexOp>& in = code[pc];
        // There is no default case: an operation missing from the list would leave its destination
        // register unchanged.
        switch (in.op) {
// Operands are passed by value, so dst may be the same register as a or b.
#define MATHLOOM_SCALAR_CASE(name)                                                                           \
    case ComplexOp::name: r[in.dst] = apply<ComplexOp::name>(r[in.a], r[in.b], in.k); break;
            MATHLOOM_COMPLEX_OPS(MATHLOOM_SCALAR_CASE)
#undef MATHLOOM_SCALAR_CASE
        }
    }
}

Complex runComplexProgram(const ComplexProgram& program, Complex z) {
    RegisterFile file(program, 1);
    Complex* r = file.data();
    // With no arguments the constants start at register 0, and storing z there would overwrite the
    // first one.
    if (program.arity > 0) r[0] = z;
    ComplexSet::run(program.code.data(), program.code.size(), r, program.extra);
    return r[program.result];
}

void sampleComplexProgram(const ComplexProgram& program, std::span<const Complex> zs,
                          std::span<Complex> out) {
    // Each register is a run of 32 neighbouring values, so lane 5 of register 3 is at 3 * 32 + 5 =
    // 101.
    std::vector<Complex> r(std::size_t{program.registerCount} * kLanes);
    for (std::size_t j = 0; j < program.constants.size(); ++j)
        std::fill_n(r.begin() + static_cast<std::ptrdiff_t>((program.arity + j) * kLanes), kLanes,
                    program.constants[j]);
    const Complex* result = r.data() + std::size_t{program.result} * kLanes;
    for (std::size_t start = 0; start < zs.size(); start += kLanes) {
        // For 70 points n is 32, 32 and then 6.
        std::size_t n = std::min(kLanes, zs.size() - start);
        if (program.arity > 0) {
            std::copy_n(zs.begin() + static_cast<std::ptrdiff_t>(start), n, r.begin());
            // Pads a short last block, since the kernels run over all 32 lanes whatever n is; a
            // full block has nothing to pad.
            std::fill(r.begin() + static_cast<std::ptrdiff_t>(n), r.begin() + kLanes, kZero);
        }
        for (const auto& in : program.code) {
            Complex* d = r.data() + std::size_t{in.dst} * kLanes;
            const Complex* a = r.data() + std::size_t{in.a} * kLanes;
            const Complex* b = r.data() + std::size_t{in.b} * kLanes;
            switch (in.op) {
#define MATHLOOM_BLOCK_CASE(name)                                                                            \
    case ComplexOp::name:                                                                                    \
        for (std::size_t l = 0; l < kLanes; ++l) d[l] = apply<ComplexOp::name>(a[l], b[l], in.k);            \
        break;
                MATHLOOM_COMPLEX_OPS(MATHLOOM_BLOCK_CASE)
#undef MATHLOOM_BLOCK_CASE
            }
        }
        // Copies just the n real points, so padding results are dropped. The length of out is not
        // checked: it must hold at least zs.size() values.
        std::copy_n(result, n, out.begin() + static_cast<std::ptrdiff_t>(start));
    }
}

} // namespace engine::compile
