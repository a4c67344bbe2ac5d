#include "engine/compile/complex_program.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace engine::compile {

namespace {
constexpr std::uint32_t kStackRegisters = 128;
}

void ComplexSet::run(const Instruction<ComplexOp>* code, std::size_t count, Complex* r, const Extra&) {
    for (std::size_t pc = 0; pc < count; ++pc) {
        const Instruction<ComplexOp>& in = code[pc];
        switch (in.op) {
        case ComplexOp::Add: r[in.dst] = r[in.a] + r[in.b]; break;
        case ComplexOp::Sub: r[in.dst] = r[in.a] - r[in.b]; break;
        case ComplexOp::Mul: r[in.dst] = r[in.a] * r[in.b]; break;
        case ComplexOp::Div: r[in.dst] = r[in.a] / r[in.b]; break;
        case ComplexOp::Pow: r[in.dst] = r[in.a].pow(r[in.b]); break;
        case ComplexOp::ScaleK: r[in.dst] = r[in.a] * Complex(in.k); break;
        case ComplexOp::DivRealK: r[in.dst] = r[in.a] / Complex(in.k); break;
        case ComplexOp::Neg: r[in.dst] = -r[in.a]; break;
        case ComplexOp::Sin: r[in.dst] = r[in.a].sin(); break;
        case ComplexOp::Cos: r[in.dst] = r[in.a].cos(); break;
        case ComplexOp::Tan: r[in.dst] = r[in.a].tan(); break;
        case ComplexOp::Sec: r[in.dst] = kOne / r[in.a].cos(); break;
        case ComplexOp::Csc: r[in.dst] = kOne / r[in.a].sin(); break;
        case ComplexOp::Cot: r[in.dst] = r[in.a].cos() / r[in.a].sin(); break;
        case ComplexOp::Asin: r[in.dst] = r[in.a].asin(); break;
        case ComplexOp::Acos: r[in.dst] = r[in.a].acos(); break;
        case ComplexOp::Atan: r[in.dst] = r[in.a].atan(); break;
        case ComplexOp::Sinh: r[in.dst] = r[in.a].sinh(); break;
        case ComplexOp::Cosh: r[in.dst] = r[in.a].cosh(); break;
        case ComplexOp::Tanh: r[in.dst] = r[in.a].tanh(); break;
        case ComplexOp::Exp: r[in.dst] = r[in.a].exp(); break;
        case ComplexOp::Ln: r[in.dst] = r[in.a].log(); break;
        case ComplexOp::Sqrt: r[in.dst] = r[in.a].sqrt(); break;
        case ComplexOp::Abs: r[in.dst] = Complex(r[in.a].abs()); break;
        case ComplexOp::Re: r[in.dst] = Complex(r[in.a].re); break;
        case ComplexOp::Im: r[in.dst] = Complex(r[in.a].im); break;
        case ComplexOp::Arg: r[in.dst] = Complex(r[in.a].arg()); break;
        case ComplexOp::Conj: r[in.dst] = r[in.a].conj(); break;
        case ComplexOp::Move: r[in.dst] = r[in.a]; break;
        }
    }
}

Complex runComplexProgram(const ComplexProgram& program, Complex z) {
    // Raw bytes, so that no register is zeroed before it is written (Complex
    // is an implicit-lifetime type, created in the array as it is used).
    alignas(Complex) unsigned char onStack[sizeof(Complex) * kStackRegisters];
    std::vector<Complex> onHeap;
    Complex* r = std::launder(reinterpret_cast<Complex*>(onStack));
    if (program.registerCount > kStackRegisters) {
        onHeap.resize(program.registerCount);
        r = onHeap.data();
    }
    if (program.arity > 0) r[0] = z;
    std::copy(program.constants.begin(), program.constants.end(), r + program.arity);
    ComplexSet::run(program.code.data(), program.code.size(), r, program.extra);
    return r[program.result];
}

} // namespace engine::compile
