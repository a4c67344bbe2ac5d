// compileReal: resolves every name once, inlines user functions, and lowers
// the tree to the register code of real_program.h.
#include "engine/compile/compiled_function.h"

#include "engine/compile/compile_scope.h"
#include "engine/compile/grid_sampling.h"
#include "engine/compile/real_power.h"
#include "engine/compile/real_program.h"
#include "engine/eval/name_lookup.h"
#include "engine/library/function_table.h"
#include "engine/library/library_names.h"
#include "engine/syntax/math_error.h"
#include "engine/values/complex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {

using namespace compile;

// Radians in one degree: 90 times this is pi/2.
constexpr double kDegree = kPi / 180;

enum class RealFn {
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
    Sqrt,
    Cbrt,
    Abs,
    Floor,
    Ceil,
    Round,
    Sign,
    Log,
    Root,
    Min,
    Max,
    Mod,
    Factorial,
    NormalPdf,
    TPdf,
    ChisqPdf,
    BinomPdf,
    PoissonPdf,
};

// lo and hi are the smallest and largest number of arguments, both allowed. tableCall relies on
// them when it indexes its arguments.
struct RealTableEntry {
    std::string_view name;
    int lo;
    int hi;
    RealFn fn;
};

// Names are compared exactly and in order. A new function needs an enumerator, a row with its
// argument range and a case in tableCall; a range wider than the case handles would let it read
// past the arguments.
constexpr RealTableEntry kRealTable[] = {
    {"sin", 1, 1, RealFn::Sin},
    {"cos", 1, 1, RealFn::Cos},
    {"tan", 1, 1, RealFn::Tan},
    {"sec", 1, 1, RealFn::Sec},
    {"csc", 1, 1, RealFn::Csc},
    {"cot", 1, 1, RealFn::Cot},
    {"degrees", 1, 1, RealFn::Degrees},
    {"arcsin", 1, 1, RealFn::Asin},
    {"arccos", 1, 1, RealFn::Acos},
    {"arctan", 1, 1, RealFn::Atan},
    {"asin", 1, 1, RealFn::Asin},
    {"acos", 1, 1, RealFn::Acos},
    {"atan", 1, 1, RealFn::Atan},
    {"sinh", 1, 1, RealFn::Sinh},
    {"cosh", 1, 1, RealFn::Cosh},
    {"tanh", 1, 1, RealFn::Tanh},
    {"exp", 1, 1, RealFn::Exp},
    {"ln", 1, 1, RealFn::Ln},
    {"sqrt", 1, 1, RealFn::Sqrt},
    {"cbrt", 1, 1, RealFn::Cbrt},
    {"abs", 1, 1, RealFn::Abs},
    {"floor", 1, 1, RealFn::Floor},
    {"ceil", 1, 1, RealFn::Ceil},
    {"round", 1, 1, RealFn::Round},
    {"sign", 1, 1, RealFn::Sign},
    {"log", 1, 2, RealFn::Log},
    {"root", 2, 2, RealFn::Root},
    {"min", 1, kUnbounded, RealFn::Min},
    {"max", 1, kUnbounded, RealFn::Max},
    {"mod", 2, 2, RealFn::Mod},
    {"factorial", 1, 1, RealFn::Factorial},
    {"normalpdf", 1, 3, RealFn::NormalPdf},
    {"tpdf", 2, 2, RealFn::TPdf},
    {"chisqpdf", 2, 2, RealFn::ChisqPdf},
    {"binompdf", 3, 3, RealFn::BinomPdf},
    {"poissonpdf", 2, 2, RealFn::PoissonPdf},
};

const RealTableEntry* findRealFunction(std::string_view name) {
    for (const auto& entry : kRealTable)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Walks the tree recursively and emits code for several real inputs. Unlike the complex compiler
// it also has cases, which need jumps, so memos and builder work in nested blocks. One instance
// compiles one formula, and the context has to outlive it.
class RealCompiler {
public:
    explicit RealCompiler(const CompileContext& context)
        : m_context(context), m_builder(static_cast<std::uint32_t>(context.vars.size())) {}

    // The top scope keeps id 0 and has no parameters, so names there fall through to the context's
    // variables.
    RealProgram run(const NodePtr& tree) {
        Scope top;
        Reg result = compile(tree, top, 0);
        return m_builder.finish(result);
    }

private:
    const CompileContext& m_context;
    ProgramBuilder<RealSet> m_builder;
    CompileMemos m_memos;
    NameCache<std::optional<double>> m_values;
    NameCache<std::shared_ptr<const UserFunction>> m_functions;
    NameCache<std::optional<std::uint32_t>> m_natives; // slot in the program's native table
    std::vector<NodePtr> m_madeNodes; // rewritten trees stay alive: the memo keys are their addresses
    // Source of scope ids: each newly inlined call takes the next one, so memo entries of one
    // inlining can't be taken for those of another.
    std::uint32_t m_scopes = 0;
    std::size_t m_steps = 0;

    // --- names ---

    std::optional<double> valueOf(const std::string& name) {
        return m_values.get(name, [&] { return m_context.value ? m_context.value(name) : std::nullopt; });
    }

    // A function without a body counts as unknown. The cache holds the pointer for the whole
    // compile and so keeps alive the body nodes whose addresses serve as memo keys.
    std::shared_ptr<const UserFunction> userFunction(const std::string& name) {
        return m_functions.get(name, [&]() -> std::shared_ptr<const UserFunction> {
            auto f = m_context.func ? m_context.func(name) : nullptr;
            return f && f->body ? f : nullptr;
        });
    }

    // Registers a native the first time its name is asked for and returns its index: the first
    // found gets 0, the next 1. The cache keeps a repeated name from being added twice.
    // Instructions store the index, so entries must not be reordered.
    std::optional<std::uint32_t> nativeSlot(const std::string& name) {
        return m_natives.get(name, [&]() -> std::optional<std::uint32_t> {
            if (!m_context.native) return std::nullopt;
            NativeFunction f = m_context.native(name);
            if (!f) return std::nullopt;
            m_builder.extra().push_back(std::move(f));
            return static_cast<std::uint32_t>(m_builder.extra().size() - 1);
        });
    }

    // Parameters hide the formula's variables. The position in vars is the input number, so
    // callers must pass values in that same order.
    std::optional<Reg> variable(const std::string& name, const Scope& scope) {
        if (const Reg* p = scope.find(name)) return *p;
        const auto& vars = m_context.vars;
        auto it = std::find(vars.begin(), vars.end(), name);
        if (it == vars.end()) return std::nullopt;
        return m_builder.variable(static_cast<std::uint32_t>(it - vars.begin()));
    }

    // Context values come before constants, so a user value named e replaces Euler's number.
    std::optional<Reg> wholeName(const std::string& name, const Scope& scope) {
        if (auto v = variable(name, scope)) return v;
        if (auto v = valueOf(name)) return m_builder.constant(*v);
        if (auto c = realConstant(name)) return m_builder.constant(*c);
        return std::nullopt;
    }

    static std::optional<double> realConstant(const std::string& name) {
        if (name == "pi") return kPi;
        if (name == "tau") return 2 * kPi;
        if (name == "e") return kEuler;
        if (name == "inf") return std::numeric_limits<double>::infinity();
        return std::nullopt;
    }

    // The whole name, else the product of its letters when each is known.
    std::optional<Reg> knownName(const std::string& name, const Scope& scope) {
        if (auto r = wholeName(name, scope)) return r;
        auto letters = nameLetters(name);
        // An empty list means the name holds a non-letter; a single letter has already been tried
        // as a whole.
        if (letters.size() < 2) return std::nullopt;
        std::vector<Reg> factors;
        for (const auto& letter : letters) {
            auto r = wholeName(letter, scope);
            // One unknown letter rejects the entire split, so the error later names what was
            // written and not a single letter.
            if (!r) return std::nullopt;
            factors.push_back(*r);
        }
        Reg product = factors[0];
        for (std::size_t j = 1; j < factors.size(); ++j) product = mul(product, factors[j]);
        return product;
    }

    // A call f(x)^2 whose name stands for a value means f·x^2.
    bool denotesValue(const std::string& name, const Scope& scope) {
        // Each kind of function takes precedence over a value. Asking about a native may add it to
        // the program's table.
        if (userFunction(name) || findRealFunction(name) || logBase(name) || nativeSlot(name)) return false;
        return knownName(name, scope).has_value();
    }

    // --- arithmetic, with constants as immediates ---

    const double* constantOf(Reg r) const { return m_builder.constantValue(r); }

    // Puts the constant k inside the instruction, leaving one register operand; the two zeros are
    // unused register operands.
    Reg withImmediate(RealOp op, Reg a, double k) { return m_builder.emit(op, a, 0, 0, k); }

    // Either side may be the constant, since order doesn't matter: x + 2 and 2 + x both become
    // AddK on x with 2. Two constants, or none, give a plain Add.
    Reg add(Reg a, Reg b) {
        if (const double* kb = constantOf(b); kb && !constantOf(a))
            return withImmediate(RealOp::AddK, a, *kb);
        if (const double* ka = constantOf(a); ka && !constantOf(b))
            return withImmediate(RealOp::AddK, b, *ka);
        return m_builder.emit(RealOp::Add, a, b);
    }
    // Here order matters, so each side has its own instruction: x - 3 is SubK, while 3 - x is
    // KSub, which takes x as its register and 3 as the immediate.
    Reg sub(Reg a, Reg b) {
        if (const double* kb = constantOf(b); kb && !constantOf(a))
            return withImmediate(RealOp::SubK, a, *kb);
        if (const double* ka = constantOf(a); ka && !constantOf(b))
            return withImmediate(RealOp::KSub, b, *ka);
        return m_builder.emit(RealOp::Sub, a, b);
    }
    // The swap moves a lone constant to the right, so one check serves both orders. A factor of 1
    // emits nothing and returns the other register itself.
    Reg mul(Reg a, Reg b) {
        if (const double* ka = constantOf(a); ka && !constantOf(b)) std::swap(a, b);
        if (const double* kb = constantOf(b); kb && !constantOf(a))
            return *kb == 1 ? a : withImmediate(RealOp::MulK, a, *kb);
        return m_builder.emit(RealOp::Mul, a, b);
    }
    // x / 4 is DivK and 4 / x is KDiv. Division by 1 returns the numerator's register without an
    // instruction.
    Reg div(Reg a, Reg b) {
        if (const double* kb = constantOf(b); kb && !constantOf(a))
            return *kb == 1 ? a : withImmediate(RealOp::DivK, a, *kb);
        if (const double* ka = constantOf(a); ka && !constantOf(b))
            return withImmediate(RealOp::KDiv, b, *ka);
        return m_builder.emit(RealOp::Div, a, b);
    }

    // The real power rule, settled at compile time for a constant exponent.
    Reg pow(Reg a, Reg b) {
        const double* kb = constantOf(b);
        // A constant base with a varying exponent, as in 2^x: x is the register and 2 the
        // immediate. If both are constant, or neither is, the next line emits a general Pow.
        if (const double* ka = constantOf(a); ka && !kb) return withImmediate(RealOp::KPow, b, *ka);
        if (!kb || constantOf(a)) return m_builder.emit(RealOp::Pow, a, b);
        // Copied out of the builder, because the emitting calls below may move the constants that
        // kb points into.
        double k = *kb;
        // The result is 1 whatever the base, so x^0 is 1 at x = 0 as well.
        if (k == 0) return m_builder.constant(1);
        if (k == 1) return a;
        if (k == 2) return mul(a, a);
        if (k == 3) return mul(mul(a, a), a);
        if (k == 4) return mul(mul(a, a), mul(a, a));
        // Negative exponents become reciprocals: for x = 4, x^-1 is 1/4 and x^-2 is 1/16.
        if (k == -1) return div(m_builder.constant(1), a);
        if (k == -2) return div(m_builder.constant(1), mul(a, a));
        // Whole exponents without a shortcut, such as 5 or -3, use the general instruction; what
        // follows is for fractional ones.
        if (k == std::trunc(k)) return m_builder.emit(RealOp::Pow, a, b);
        int sign = negativeBaseSign(k);
        // The mode is unsigned, so the sign is recoded: 0 stays 0, positive becomes 1 and negative
        // becomes 2. The instruction's reader has to use the same code.
        auto mode = static_cast<std::uint8_t>(sign == 0 ? 0 : sign > 0 ? 1 : 2);
        return m_builder.emit(RealOp::PowK, a, 0, 0, k, mode);
    }

    Reg unary(RealOp op, Reg a) { return m_builder.emit(op, a); }
    // Angles reach the trigonometric instructions in radians. In degree mode 180 becomes pi; in
    // radian mode no instruction is added.
    Reg toRadians(Reg a) {
        return m_context.angle == AngleUnit::Deg ? withImmediate(RealOp::MulK, a, kDegree) : a;
    }
    Reg fromRadians(Reg a) {
        return m_context.angle == AngleUnit::Deg ? withImmediate(RealOp::DivK, a, kDegree) : a;
    }

    // --- blocks: what one branch computes is not reused by another ---

    void pushBlock() {
        m_builder.pushBlock();
        m_memos.push();
    }
    void popBlock() {
        m_builder.popBlock();
        m_memos.pop();
    }

    // --- nodes ---

    Reg compile(const NodePtr& node, const Scope& scope, int depth) {
        NodeKey key{node.get(), scope.id};
        if (const Reg* known = m_memos.nodes.find(key)) return *known;
        if (++m_steps > kMaxCompileSteps) throw MathError("This formula is too large to graph");
        Reg r = std::visit([&](const auto& n) { return compileNode(n, scope, depth); }, node->kind);
        m_memos.nodes.insert(key, r);
        return r;
    }

    Reg compileNode(const NumNode& n, const Scope&, int) { return m_builder.constant(n.value); }

    Reg compileNode(const IdentNode& n, const Scope& scope, int) {
        if (auto r = knownName(n.name, scope)) return *r;
        // Reached only if i has no meaning of its own here, so a variable or value named i still
        // works.
        if (n.name == "i") throw MathError("Complex numbers can\u2019t be graphed on the real plane");
        throw MathError(n.name + " is not defined");
    }

    Reg compileNode(const UnaryNode& n, const Scope& scope, int depth) {
        return unary(RealOp::Neg, compile(n.arg, scope, depth));
    }
    Reg compileNode(const AbsNode& n, const Scope& scope, int depth) {
        return unary(RealOp::Abs, compile(n.arg, scope, depth));
    }
    Reg compileNode(const FactorialNode& n, const Scope& scope, int depth) {
        return unary(RealOp::Factorial, compile(n.arg, scope, depth));
    }

    // Lists, tuples and relations have no single real value. Relations are accepted as conditions,
    // where jumpWhen handles them without coming through compileNode.
    [[noreturn]] static Reg notReal() { throw MathError("Only real-valued formulas can be graphed"); }
    Reg compileNode(const ListNode&, const Scope&, int) { notReal(); }
    Reg compileNode(const TupleNode&, const Scope&, int) { notReal(); }
    Reg compileNode(const RelNode&, const Scope&, int) { notReal(); }

    Reg compileNode(const BinaryNode& n, const Scope& scope, int depth) {
        // The rewriting comes before the operands are compiled: for a value a = 3 and x = 2,
        // a(x)^2 is 3·4 = 12, whereas compiling the call first would give 6^2 = 36.
        if (NodePtr rewritten =
                powerOfValueCall(n, [&](const std::string& name) { return denotesValue(name, scope); })) {
            m_madeNodes.push_back(rewritten);
            return compile(rewritten, scope, depth);
        }
        Reg a = compile(n.left, scope, depth);
        Reg b = compile(n.right, scope, depth);
        switch (n.op) {
        case BinaryOp::Add: return add(a, b);
        case BinaryOp::Sub: return sub(a, b);
        case BinaryOp::Mul: return mul(a, b);
        case BinaryOp::Div: return div(a, b);
        case BinaryOp::Pow: return pow(a, b);
        }
        return a;
    }

    Reg compileNode(const CallNode& n, const Scope& scope, int depth) {
        const std::string& name = n.name;
        if (n.primes > 0)
            throw MathError(name + "' can't be graphed directly; define it with let g(x) = diff(\u2026)");
        if (auto f = userFunction(name)) return inlineCall(name, *f, n.args, scope, depth);
        // Dispatched before the arguments are compiled, because conditions aren't values and
        // compiling a relation as one throws. It also lets each value sit behind its jump.
        if (name == "piecewise" || name == "if") return cases(n.args, scope, depth);

        std::vector<Reg> args;
        args.reserve(n.args.size());
        for (const auto& arg : n.args) args.push_back(compile(arg, scope, depth));
        bool one = args.size() == 1;

        // A variable or parameter before one argument is a factor: x(3) is x·3. It is tried ahead
        // of natives and built-in functions, so a parameter named like one of them hides it.
        if (one)
            if (auto v = variable(name, scope)) return mul(*v, args[0]);
        // Natives take one argument and come before the built-in functions. With any other number
        // of arguments the name goes on to the checks below.
        if (one)
            if (auto slot = nativeSlot(name))
                return m_builder.emit(RealOp::Native, args[0], 0, 0, 0, 0, *slot);
        // Uses ln(x) / ln(base), where ln(base) is computed during the compile and div can fold it
        // into the instruction. With base 2 and x = 8 this is 2.079 / 0.693, or 3.
        if (auto base = logBase(name); base && one)
            return div(unary(RealOp::Ln, args[0]), m_builder.constant(std::log(*base)));
        if (const RealTableEntry* entry = findRealFunction(name)) {
            // This is the guard for tableCall, which indexes its arguments without checking how
            // many there are.
            checkArgumentCount(name, entry->lo, entry->hi, static_cast<int>(args.size()));
            return tableCall(entry->fn, args);
        }
        // Last resort: the name is a value or a product of letters, multiplied by the argument, so
        // ab(x) is a·b·x.
        if (one)
            if (auto v = knownName(name, scope)) return mul(*v, args[0]);
        throw MathError(name + " can't be graphed");
    }

    Reg inlineCall(const std::string& name, const UserFunction& f, const NodeList& argNodes,
                   const Scope& scope, int depth) {
        // The formula itself is at depth 0, and a call made at depth 65 is refused. This is also
        // what stops a function that calls itself.
        if (depth > kMaxInlineDepth) throw MathError("Functions call each other too deeply to graph");
        std::size_t k = f.params.size();
        if (argNodes.size() != k)
            throw MathError(name + " takes " + std::to_string(k) + (k == 1 ? " argument" : " arguments"));
        CallKey key{name, depth, {}};
        // Compiled in the caller's scope before the inner one exists. The body sees its own
        // parameters alone, so a free name in it isn't bound to a parameter of the caller.
        for (const auto& arg : argNodes) key.args.push_back(compile(arg, scope, depth));
        // The same function with the same argument registers at the same depth reuses the earlier
        // result, unless that was computed in a block already closed.
        if (const Reg* known = m_memos.calls.find(key)) return *known;
        Scope inner;
        inner.id = ++m_scopes;
        for (std::size_t j = 0; j < k; ++j) inner.params.emplace_back(f.params[j], key.args[j]);
        Reg r = compile(f.body, inner, depth + 1);
        // Stored after the body has compiled, so an entry stands for a finished result.
        m_memos.calls.insert(key, r);
        return r;
    }

    Reg tableCall(RealFn fn, const std::vector<Reg>& a) {
        switch (fn) {
        case RealFn::Sin: return unary(RealOp::Sin, toRadians(a[0]));
        case RealFn::Cos: return unary(RealOp::Cos, toRadians(a[0]));
        case RealFn::Tan: return unary(RealOp::Tan, toRadians(a[0]));
        case RealFn::Sec: return unary(RealOp::Sec, toRadians(a[0]));
        case RealFn::Csc: return unary(RealOp::Csc, toRadians(a[0]));
        case RealFn::Cot: return unary(RealOp::Cot, toRadians(a[0]));
        case RealFn::Degrees:
            // degrees(90) stays 90 in degree mode, where sin converts it, and becomes pi/2 in
            // radian mode; its sine is the same in both.
            return m_context.angle == AngleUnit::Deg ? a[0] : withImmediate(RealOp::MulK, a[0], kDegree);
        case RealFn::Asin: return fromRadians(unary(RealOp::Asin, a[0]));
        case RealFn::Acos: return fromRadians(unary(RealOp::Acos, a[0]));
        case RealFn::Atan: return fromRadians(unary(RealOp::Atan, a[0]));
        case RealFn::Sinh: return unary(RealOp::Sinh, a[0]);
        case RealFn::Cosh: return unary(RealOp::Cosh, a[0]);
        case RealFn::Tanh: return unary(RealOp::Tanh, a[0]);
        case RealFn::Exp: return unary(RealOp::Exp, a[0]);
        case RealFn::Ln: return unary(RealOp::Ln, a[0]);
        case RealFn::Sqrt: return unary(RealOp::Sqrt, a[0]);
        case RealFn::Cbrt: return unary(RealOp::Cbrt, a[0]);
        case RealFn::Abs: return unary(RealOp::Abs, a[0]);
        case RealFn::Floor: return unary(RealOp::Floor, a[0]);
        case RealFn::Ceil: return unary(RealOp::Ceil, a[0]);
        case RealFn::Round: return unary(RealOp::Round, a[0]);
        case RealFn::Sign: return unary(RealOp::Sign, a[0]);
        case RealFn::Factorial: return unary(RealOp::Factorial, a[0]);
        case RealFn::Log:
            if (a.size() == 1) return unary(RealOp::Log10, a[0]);
            // The second argument is the base: log(8, 2) is ln 8 / ln 2 = 3. With one argument the
            // base is 10.
            return div(unary(RealOp::Ln, a[0]), unary(RealOp::Ln, a[1]));
        // root(x, n) is x^(1/n), so it follows the same rules as a written power.
        case RealFn::Root: return pow(a[0], div(m_builder.constant(1), a[1]));
        case RealFn::Min:
        case RealFn::Max: {
            RealOp op = fn == RealFn::Min ? RealOp::Min : RealOp::Max;
            Reg r = a[0];
            // Folds from the left: min(a, b, c) takes two instructions, and a single argument is
            // returned as it is.
            for (std::size_t j = 1; j < a.size(); ++j) r = m_builder.emit(op, r, a[j]);
            return r;
        }
        case RealFn::Mod: return m_builder.emit(RealOp::Mod, a[0], a[1]);
        case RealFn::NormalPdf: {
            // Left-out arguments default to mean 0 and deviation 1, so normalpdf(x) is the
            // standard normal density.
            Reg mean = a.size() > 1 ? a[1] : m_builder.constant(0);
            Reg deviation = a.size() > 2 ? a[2] : m_builder.constant(1);
            return m_builder.emit(RealOp::NormalPdf, a[0], mean, deviation);
        }
        case RealFn::TPdf: return m_builder.emit(RealOp::TPdf, a[0], a[1]);
        case RealFn::ChisqPdf: return m_builder.emit(RealOp::ChisqPdf, a[0], a[1]);
        case RealFn::BinomPdf: return m_builder.emit(RealOp::BinomPdf, a[0], a[1], a[2]);
        case RealFn::PoissonPdf: return m_builder.emit(RealOp::PoissonPdf, a[0], a[1]);
        }
        return a[0];
    }

    // --- cases ---

    // {c1: v1, c2: v2, d}: each condition jumps past its value when it
    // fails; each value is written to one register read after the join.
    Reg cases(const NodeList& args, const Scope& scope, int depth) {
        // An ordinary register belongs to one branch; this one may be written by any of them and
        // is the sole result visible after the join.
        Reg out = m_builder.newMerge();
        Label end = m_builder.newLabel();
        std::size_t k = 0;
        // Takes arguments in pairs while two remain. Three arguments make one pair and a default;
        // four make two pairs and no default; a single argument is just the default.
        for (; k + 1 < args.size(); k += 2) {
            Label next = m_builder.newLabel();
            pushBlock();
            // The condition is compiled inside the block too, so nothing it computes is shared
            // with the next case. For {x < 0: -x, x} at x = 3 it jumps to next, and the default
            // writes 3.
            jumpWhen(args[k], false, next, scope, depth);
            moveTo(out, compile(args[k + 1], scope, depth));
            // Leaves after the value is written; without this jump the following cases or the
            // default would overwrite it.
            m_builder.jump(RealOp::Jump, end);
            popBlock();
            m_builder.bind(next);
        }
        pushBlock();
        // Without a default, a point where no condition holds gives NaN.
        Reg fallback = k < args.size() ? compile(args[k], scope, depth)
                                       : m_builder.constant(std::numeric_limits<double>::quiet_NaN());
        moveTo(out, fallback);
        popBlock();
        m_builder.bind(end);
        return out;
    }

    // Writes a branch's value into the shared register. A constant is written as an immediate,
    // without reading its register.
    void moveTo(Reg out, Reg value) {
        if (const double* k = constantOf(value)) m_builder.moveImmediate(out, *k, RealOp::MoveK);
        else m_builder.move(out, value, RealOp::Move);
    }

    // Emits code that jumps to target when the condition's truth equals
    // `when` and falls through otherwise.
    void jumpWhen(const NodePtr& node, bool when, Label target, const Scope& scope, int depth) {
        if (const auto* rel = node->as<RelNode>()) {
            Reg a = compile(rel->left, scope, depth);
            Reg b = compile(rel->right, scope, depth);
            RelOp op = rel->op;
            const double* ka = constantOf(a);
            const double* kb = constantOf(b);
            if (ka && kb) {
                // Both sides are known, so the test is made now: 1 < 2 with when = true becomes a
                // plain jump, and with when = false no jump at all.
                if (holdsTolerant(op, *ka, *kb) == when) m_builder.jump(RealOp::Jump, target);
                return;
            }
            if (ka) { // k < x is x > k: the tolerant comparison is symmetric in this way
                std::swap(a, b);
                std::swap(ka, kb);
                op = mirroredRelOp(op);
            }
            // The relation itself travels in the instruction's small extra field, so one jump
            // instruction serves all relations.
            auto aux = static_cast<std::uint8_t>(op);
            if (kb) m_builder.jump(when ? RealOp::JumpIfK : RealOp::JumpUnlessK, target, a, 0, *kb, aux);
            else m_builder.jump(when ? RealOp::JumpIf : RealOp::JumpUnless, target, a, b, 0, aux);
            return;
        }
        // Apart from relations, only and(...) and or(...) count as conditions. Their parts come
        // back through this method, so they can be nested.
        const auto* call = node->as<CallNode>();
        if (!call || call->primes != 0 || (call->name != "and" && call->name != "or"))
            throw MathError("A case needs a condition, like x < 0");
        bool isAnd = call->name == "and";
        const NodeList& parts = call->args;
        if (parts.empty()) { // and() holds, or() fails
            if (isAnd == when) m_builder.jump(RealOp::Jump, target);
            return;
        }
        // Only the first part always runs; later parts are conditional, so
        // nothing they compute is reused after the whole condition.
        bool direct = isAnd != when; // and-fails or or-holds: any part decides alone
        // Where execution lands once an early part has settled the condition the other way, so
        // that target must not be reached.
        Label skip = m_builder.newLabel();
        for (std::size_t j = 0; j < parts.size(); ++j) {
            if (j == 1) pushBlock();
            bool last = j + 1 == parts.size();
            // For and(x > 0, x < 5) with when = false, either part that fails jumps to target: x =
            // -1 leaves at the first, x = 3 passes both. With when = true, a failing first part
            // goes to skip, and the last part alone decides on target.
            if (direct || last) jumpWhen(parts[j], when, target, scope, depth);
            else jumpWhen(parts[j], !when, skip, scope, depth);
        }
        // Mirrors the push at j = 1, which happens only when there are at least two parts.
        if (parts.size() > 1) popBlock();
        m_builder.bind(skip);
    }
};

} // namespace

CompiledFunction compileReal(const NodePtr& tree, const CompileContext& context) {
    RealCompiler compiler(context);
    CompiledFunction f;
    // The finished program is immutable and shared, so copying a compiled function copies a
    // pointer.
    f.m_program = std::make_shared<const RealProgram>(compiler.run(tree));
    return f;
}

double CompiledFunction::operator()(std::span<const double> args) const {
    if (!m_program) return std::numeric_limits<double>::quiet_NaN();
    return runRealProgram(*m_program, args);
}

void CompiledFunction::sample(std::span<const double> xs, std::span<double> out) const {
    // With no further inputs, this form gives numbers only to formulas of at most one variable; a
    // higher arity yields NaN.
    sample(xs, {}, out);
}

void CompiledFunction::sample(std::span<const double> xs, std::span<const double> rest,
                              std::span<double> out) const {
    std::size_t n = std::min(xs.size(), out.size());
    // xs supplies the first input and rest the others: arity 3 needs two values in rest. For arity
    // 0 or 1, rest may be empty.
    if (!m_program || (m_program->arity > 1 && rest.size() + 1 < m_program->arity)) {
        std::fill_n(out.begin(), n, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    sampleRealProgram(*m_program, xs.first(n), rest, out.first(n));
}

void CompiledFunction::sampleGrid(std::span<const double> xs, std::span<const double> ys,
                                  std::span<double> out) const {
    const std::size_t cols = xs.size();
    // Without columns there is nothing to fill, and the division below would be by zero.
    if (cols == 0) return;
    // out is filled row by row, and only complete rows count here: 100 columns and room for 4250
    // values give 42 rows.
    const std::size_t rows = std::min(ys.size(), out.size() / cols);
    if (rows > 0) {
        if (m_program && m_program->arity == 2) {
            sampleRealGrid(*m_program, xs, ys.first(rows), out.first(rows * cols));
        } else if (m_program && m_program->arity < 2) {
            // Nothing depends on y: every row is the first.
            sample(xs, ys.first(1), out.first(cols));
            for (std::size_t j = 1; j < rows; ++j)
                std::copy_n(out.begin(), cols, out.begin() + static_cast<std::ptrdiff_t>(j * cols));
        } else {
            // Left for this branch are a missing program and more than two inputs. One y isn't
            // enough for either, so sample fills these rows with NaN.
            for (std::size_t j = 0; j < rows; ++j) sample(xs, ys.subspan(j, 1), out.subspan(j * cols, cols));
        }
    }
    // Fills the part of a row that still fits: in the example of 42 rows and 4250 values, the last
    // 50 values are computed for ys[42]. The first test ensures that this y exists.
    if (rows < ys.size() && out.size() > rows * cols)
        sample(xs, ys.subspan(rows, 1), out.subspan(rows * cols));
}

// The number of inputs the program was built for; 0 also stands for a function without a program.
std::size_t CompiledFunction::arity() const { return m_program ? m_program->arity : 0; }

std::size_t CompiledFunction::instructionCount() const { return m_program ? m_program->code.size() : 0; }

} // namespace engine
