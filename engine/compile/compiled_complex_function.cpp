// compileComplex: the complex counterpart of compileReal, without cases and
// with the complex power everywhere.
#include "engine/compile/compiled_complex_function.h"

#include "engine/compile/compile_scope.h"
#include "engine/compile/complex_program.h"
#include "engine/eval/name_lookup.h"
#include "engine/library/library_names.h"
#include "engine/syntax/math_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {

namespace {

using namespace compile;

// Radians in one degree: 180 times this is pi.
constexpr double kDegree = kPi / 180;

enum class ComplexFn {
    Sin,
    Cos,
    Tan,
    Sec,
    Csc,
    Cot,
    Degrees,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
    Exp,
    Ln,
    Log,
    Sqrt,
    Abs,
    Re,
    Im,
    Arg,
    Conj,
};

// Arity isn't stored because each function here takes exactly one argument; the call code checks
// that before it looks in the table.
struct ComplexTableEntry {
    std::string_view name;
    ComplexFn fn;
};

// Two spellings may share one enumerator, as arcsin and asin do. A new function needs an
// enumerator, a row here and a case in tableCall.
constexpr ComplexTableEntry kComplexTable[] = {
    {"sin", ComplexFn::Sin},         {"cos", ComplexFn::Cos},     {"tan", ComplexFn::Tan},
    {"sec", ComplexFn::Sec},         {"csc", ComplexFn::Csc},     {"cot", ComplexFn::Cot},
    {"degrees", ComplexFn::Degrees}, {"arcsin", ComplexFn::Asin}, {"arccos", ComplexFn::Acos},
    {"arctan", ComplexFn::Atan},     {"asin", ComplexFn::Asin},   {"acos", ComplexFn::Acos},
    {"atan", ComplexFn::Atan},       {"sinh", ComplexFn::Sinh},   {"cosh", ComplexFn::Cosh},
    {"tanh", ComplexFn::Tanh},       {"exp", ComplexFn::Exp},     {"ln", ComplexFn::Ln},
    {"log", ComplexFn::Log},         {"sqrt", ComplexFn::Sqrt},   {"abs", ComplexFn::Abs},
    {"re", ComplexFn::Re},           {"im", ComplexFn::Im},       {"arg", ComplexFn::Arg},
    {"conj", ComplexFn::Conj},
};

const ComplexTableEntry* findComplexFunction(std::string_view name) {
    for (const auto& entry : kComplexTable)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Walks the tree recursively and emits one instruction sequence into the builder; a Reg is the
// handle of a value already emitted. An instance serves one run: memos, name caches, the step
// count and the builder all belong to a single formula. The context is held by reference and has
// to outlive the compiler.
class ComplexCompiler {
public:
    explicit ComplexCompiler(const ComplexCompileContext& context) : m_context(context), m_builder(1) {}

    // The top scope has no parameters and keeps id 0; inlined calls get ids from 1 up.
    ComplexProgram run(const NodePtr& tree) {
        Scope top;
        Reg result = compile(tree, top, 0);
        return m_builder.finish(result);
    }

private:
    const ComplexCompileContext& m_context;
    ProgramBuilder<ComplexSet> m_builder;
    CompileMemos m_memos;
    NameCache<std::optional<Complex>> m_values;
    NameCache<std::shared_ptr<const UserFunction>> m_functions;
    std::vector<NodePtr> m_madeNodes; // rewritten trees stay alive: the memo keys are their addresses
    // Raised for each newly inlined call, so one function body compiled for two sets of arguments
    // has two different memo keys.
    std::uint32_t m_scopes = 0;
    std::size_t m_steps = 0;

    // --- names ---

    std::optional<Complex> valueOf(const std::string& name) {
        return m_values.get(name, [&] { return m_context.value ? m_context.value(name) : std::nullopt; });
    }

    // A function without a body is treated as unknown, and the name goes on to the other meanings.
    // The cached pointer also keeps the body's nodes alive during the compile, which matters
    // because their addresses are memo keys.
    std::shared_ptr<const UserFunction> userFunction(const std::string& name) {
        return m_functions.get(name, [&]() -> std::shared_ptr<const UserFunction> {
            auto f = m_context.func ? m_context.func(name) : nullptr;
            return f && f->body ? f : nullptr;
        });
    }

    // Parameters are searched before the drawn variable: inside an inlined f(z), z is the argument
    // of the call and not the point of the plane.
    std::optional<Reg> variable(const std::string& name, const Scope& scope) {
        if (const Reg* p = scope.find(name)) return *p;
        if (name == m_context.variable) return m_builder.variable(0);
        return std::nullopt;
    }

    static std::optional<Complex> complexConstant(const std::string& name) {
        if (name == "pi") return Complex(kPi);
        if (name == "tau") return Complex(2 * kPi);
        if (name == "e") return Complex(kEuler);
        if (name == "i") return kI;
        return std::nullopt;
    }

    // The order decides what hides what: parameter or variable, then a value of the context, then
    // a constant. A user value named e or i therefore replaces the built-in one.
    std::optional<Reg> wholeName(const std::string& name, const Scope& scope) {
        if (auto v = variable(name, scope)) return v;
        if (auto v = valueOf(name)) return m_builder.constant(*v);
        if (auto c = complexConstant(name)) return m_builder.constant(*c);
        return std::nullopt;
    }

    // A name unknown as a whole is split into letters: abc becomes (a·b)·c if all three are known,
    // and one unknown letter makes the entire name unknown. The whole name goes first, so pi is
    // the constant and not p times i. Fewer than two letters means a non-letter was found or the
    // single letter has already failed.
    std::optional<Reg> knownName(const std::string& name, const Scope& scope) {
        if (auto r = wholeName(name, scope)) return r;
        auto letters = nameLetters(name);
        if (letters.size() < 2) return std::nullopt;
        std::vector<Reg> factors;
        for (const auto& letter : letters) {
            auto r = wholeName(letter, scope);
            if (!r) return std::nullopt;
            factors.push_back(*r);
        }
        Reg product = factors[0];
        for (std::size_t j = 1; j < factors.size(); ++j)
            product = binary(ComplexOp::Mul, product, factors[j]);
        return product;
    }

    // Functions win over values here. The check runs through knownName, so it may itself emit
    // code, such as the product of a split name.
    bool denotesValue(const std::string& name, const Scope& scope) {
        if (userFunction(name) || findComplexFunction(name)) return false;
        return knownName(name, scope).has_value();
    }

    // --- emission ---

    Reg binary(ComplexOp op, Reg a, Reg b) { return m_builder.emit(op, a, b); }
    Reg unary(ComplexOp op, Reg a) { return m_builder.emit(op, a); }
    // The factor travels inside the instruction as an immediate; the two zeros fill register
    // operands that aren't used.
    Reg scale(ComplexOp op, Reg a, double k) { return m_builder.emit(op, a, 0, 0, k); }
    // Trigonometric functions work in radians, so in degree mode the argument is scaled first: 180
    // becomes pi. fromRadians does the reverse for results that are angles.
    Reg toRadians(Reg a) {
        return m_context.angle == AngleUnit::Deg ? scale(ComplexOp::ScaleK, a, kDegree) : a;
    }
    Reg fromRadians(Reg a) {
        return m_context.angle == AngleUnit::Deg ? scale(ComplexOp::DivRealK, a, kDegree) : a;
    }

    Reg power(Reg a, Reg b) {
        // z^n for a small whole n as products, z·z·…·z from the left: the
        // complex power multiplies out whole exponents in that order anyway,
        // so the value is the same, without its checks per point.
        const Complex* kb = m_builder.constantValue(b);
        // Exponents 0 and 1, negative, fractional or above 8, and constant bases, all go to Pow
        // below.
        if (kb && kb->im == 0 && kb->re >= 2 && kb->re <= 8 && kb->re == std::trunc(kb->re) &&
            !m_builder.constantValue(a)) {
            const int n = static_cast<int>(kb->re); // read before emitting: emitting may move the constants
            Reg product = binary(ComplexOp::Mul, a, a);
            // The first product already covers two factors: n = 2 skips the loop, and n = 5 adds
            // three more for four multiplications in all.
            for (int j = 2; j < n; ++j) product = binary(ComplexOp::Mul, product, a);
            return product;
        }
        return binary(ComplexOp::Pow, a, b);
    }

    // --- nodes ---

    Reg compile(const NodePtr& node, const Scope& scope, int depth) {
        NodeKey key{node.get(), scope.id};
        if (const Reg* known = m_memos.nodes.find(key)) return *known;
        if (++m_steps > kMaxCompileSteps) throw MathError("This formula is too large to draw");
        Reg r = std::visit([&](const auto& n) { return compileNode(n, scope, depth); }, node->kind);
        m_memos.nodes.insert(key, r);
        return r;
    }

    Reg compileNode(const NumNode& n, const Scope&, int) { return m_builder.constant(Complex(n.value)); }

    Reg compileNode(const IdentNode& n, const Scope& scope, int) {
        if (auto r = knownName(n.name, scope)) return *r;
        throw MathError(n.name + " is not defined");
    }

    Reg compileNode(const UnaryNode& n, const Scope& scope, int depth) {
        return unary(ComplexOp::Neg, compile(n.arg, scope, depth));
    }
    Reg compileNode(const AbsNode& n, const Scope& scope, int depth) {
        return unary(ComplexOp::Abs, compile(n.arg, scope, depth));
    }

    // [[noreturn]] lets the overloads below end without a return value. Factorial is among them,
    // although the real compiler accepts it.
    [[noreturn]] static Reg notComplex() {
        throw MathError("Only formulas in complex numbers can be drawn here");
    }
    Reg compileNode(const FactorialNode&, const Scope&, int) { notComplex(); }
    Reg compileNode(const ListNode&, const Scope&, int) { notComplex(); }
    Reg compileNode(const TupleNode&, const Scope&, int) { notComplex(); }
    Reg compileNode(const RelNode&, const Scope&, int) { notComplex(); }

    Reg compileNode(const BinaryNode& n, const Scope& scope, int depth) {
        // When a names a value, a(z)^2 is read as a·z^2: with a = 3 and z = 2 that is 12, not 36.
        // This must be settled before the operands are compiled, since the left one would
        // otherwise become the product a·z.
        if (NodePtr rewritten =
                powerOfValueCall(n, [&](const std::string& name) { return denotesValue(name, scope); })) {
            m_madeNodes.push_back(rewritten);
            return compile(rewritten, scope, depth);
        }
        Reg a = compile(n.left, scope, depth);
        Reg b = compile(n.right, scope, depth);
        switch (n.op) {
        case BinaryOp::Add: return binary(ComplexOp::Add, a, b);
        case BinaryOp::Sub: return binary(ComplexOp::Sub, a, b);
        case BinaryOp::Mul: return binary(ComplexOp::Mul, a, b);
        case BinaryOp::Div: return binary(ComplexOp::Div, a, b);
        case BinaryOp::Pow: return power(a, b);
        }
        return a;
    }

    // Meanings are tried in a fixed order: user function, variable times argument, logarithm with
    // a base, table function, known value times argument. So a parameter named like a table
    // function hides it, but a user function hides the parameter.
    Reg compileNode(const CallNode& n, const Scope& scope, int depth) {
        const std::string& name = n.name;
        if (n.primes > 0) throw MathError(name + "' can't be drawn directly");
        if (auto f = userFunction(name)) return inlineCall(name, *f, n.args, scope, depth);

        std::vector<Reg> args;
        args.reserve(n.args.size());
        // Arguments are compiled before the name is resolved, so an undefined name inside them is
        // reported ahead of an unknown function.
        for (const auto& arg : n.args) args.push_back(compile(arg, scope, depth));
        if (args.size() == 1) {
            if (auto v = variable(name, scope)) return binary(ComplexOp::Mul, *v, args[0]);
            if (auto base = logBase(name))
                return scale(ComplexOp::DivRealK, unary(ComplexOp::Ln, args[0]), std::log(*base));
            if (const ComplexTableEntry* entry = findComplexFunction(name))
                return tableCall(entry->fn, args[0]);
            if (auto v = knownName(name, scope)) return binary(ComplexOp::Mul, *v, args[0]);
        }
        throw MathError(name + " can't be drawn as a complex function");
    }

    // Compiles the function's body in place, with its parameters bound to the argument registers.
    // A function that calls itself ends at the depth limit: each level has a new depth in its key,
    // so the memo can't answer for it.
    Reg inlineCall(const std::string& name, const UserFunction& f, const NodeList& argNodes,
                   const Scope& scope, int depth) {
        if (depth > kMaxInlineDepth) throw MathError("Functions call each other too deeply to draw");
        std::size_t k = f.params.size();
        if (argNodes.size() != k) throw MathError(name + " takes " + std::to_string(k) + " argument(s)");
        CallKey key{name, depth, {}};
        // Arguments belong to the caller's scope. The body then sees its own parameters and no
        // others, so a free name in it can't pick up a parameter of the caller.
        for (const auto& arg : argNodes) key.args.push_back(compile(arg, scope, depth));
        if (const Reg* known = m_memos.calls.find(key)) return *known;
        Scope inner;
        inner.id = ++m_scopes;
        for (std::size_t j = 0; j < k; ++j) inner.params.emplace_back(f.params[j], key.args[j]);
        Reg r = compile(f.body, inner, depth + 1);
        m_memos.calls.insert(key, r);
        return r;
    }

    Reg tableCall(ComplexFn fn, Reg a) {
        switch (fn) {
        case ComplexFn::Sin: return unary(ComplexOp::Sin, toRadians(a));
        case ComplexFn::Cos: return unary(ComplexOp::Cos, toRadians(a));
        case ComplexFn::Tan: return unary(ComplexOp::Tan, toRadians(a));
        case ComplexFn::Sec: return unary(ComplexOp::Sec, toRadians(a));
        case ComplexFn::Csc: return unary(ComplexOp::Csc, toRadians(a));
        case ComplexFn::Cot: return unary(ComplexOp::Cot, toRadians(a));
        case ComplexFn::Degrees:
            // In degree mode the value passes unchanged because the trigonometric functions
            // convert it themselves. sin(degrees(90)) is thus the sine of pi/2 in both modes.
            return m_context.angle == AngleUnit::Deg ? a : scale(ComplexOp::ScaleK, a, kDegree);
        case ComplexFn::Asin: return fromRadians(unary(ComplexOp::Asin, a));
        case ComplexFn::Acos: return fromRadians(unary(ComplexOp::Acos, a));
        case ComplexFn::Atan: return fromRadians(unary(ComplexOp::Atan, a));
        case ComplexFn::Sinh: return unary(ComplexOp::Sinh, a);
        case ComplexFn::Cosh: return unary(ComplexOp::Cosh, a);
        case ComplexFn::Tanh: return unary(ComplexOp::Tanh, a);
        case ComplexFn::Exp: return unary(ComplexOp::Exp, a);
        case ComplexFn::Ln: return unary(ComplexOp::Ln, a);
        case ComplexFn::Log: return scale(ComplexOp::DivRealK, unary(ComplexOp::Ln, a), std::log(10.0));
        case ComplexFn::Sqrt: return unary(ComplexOp::Sqrt, a);
        case ComplexFn::Abs: return unary(ComplexOp::Abs, a);
        case ComplexFn::Re: return unary(ComplexOp::Re, a);
        case ComplexFn::Im: return unary(ComplexOp::Im, a);
        case ComplexFn::Arg: return fromRadians(unary(ComplexOp::Arg, a));
        case ComplexFn::Conj: return unary(ComplexOp::Conj, a);
        }
        // Each enumerator has returned above; one added without a case would pass its argument
        // through.
        return a;
    }
};

} // namespace

CompiledComplexFunction compileComplex(const NodePtr& tree, const ComplexCompileContext& context) {
    ComplexCompiler compiler(context);
    CompiledComplexFunction f;
    f.m_program = std::make_shared<const ComplexProgram>(compiler.run(tree));
    return f;
}

Complex CompiledComplexFunction::operator()(Complex z) const {
    // A default-made function has no program and answers NaN with a zero imaginary part.
    if (!m_program) return {std::numeric_limits<double>::quiet_NaN(), 0};
    return runComplexProgram(*m_program, z);
}

void CompiledComplexFunction::sample(std::span<const Complex> zs, std::span<Complex> out) const {
    // The shorter span sets the count; elements of out beyond it stay as they were.
    std::size_t n = std::min(zs.size(), out.size());
    if (!m_program) {
        std::fill_n(out.begin(), n, Complex(std::numeric_limits<double>::quiet_NaN(), 0));
        return;
    }
    sampleComplexProgram(*m_program, zs.first(n), out.first(n));
}

std::size_t CompiledComplexFunction::instructionCount() const {
    return m_program ? m_program->code.size() : 0;
}

} // namespace engine
