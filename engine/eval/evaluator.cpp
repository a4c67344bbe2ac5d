/*
 * Computes the value of a syntax tree by walking it. Each node goes through eval, which counts it
 * and picks the evalNode overload for its type; that overload evaluates the children it needs and
 * combines their values. The depth and step counters are shared by the whole walk, including the
 * parts that seq and iterate evaluate through recurse(). Names are looked up in the environment
 * handed down with each node, and a user function's body gets a new one. Failures leave as
 * exceptions, so no partial value is returned.
 */
#include "engine/eval/evaluator.h"

#include "engine/eval/arithmetic.h"
#include "engine/eval/name_lookup.h"
#include "engine/eval/special_forms.h"
#include "engine/library/function_table.h"
#include "engine/library/library_names.h"
#include "engine/library/scalar_library.h"
#include "engine/syntax/math_error.h"
#include "engine/values/gamma.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Deeper than this, user functions calling each other are stopped with a
// message instead of overflowing the stack.
constexpr int kMaxEvaluationDepth = 2000;
const std::string kEllipsis = "\u2026";

// Out of line, so the check on every node stays a compare and a branch.
[[noreturn]] void tooLarge();

// Holds one level of nesting for as long as it lives, so the count falls again both on a normal
// return and when an exception unwinds the walk.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) {
        if (++depth > kMaxEvaluationDepth) {
            // No destructor runs for an object whose constructor throws, so the increment is taken
            // back here.
            --depth;
            throw MathError("This calculation goes too deep (a function that keeps calling itself?)");
        }
    }
    ~DepthGuard() { --depth; }
    // A copy would lower the count twice for one increment.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Serves a single evaluate call, so both counters start at zero. It keeps only a reference to the
// settings, which must outlive it.
class Evaluator {
public:
    explicit Evaluator(const EngineSettings& s) : m_settings(s) {}

    // Recursion into a child has to come through here, or the child escapes both limits. A new
    // node type needs its own evalNode overload before the visit compiles.
    Value eval(const NodePtr& node, const Environment& env) {
        DepthGuard guard(m_depth);
        if (++m_steps > kMaxEvaluationSteps) [[unlikely]]
            tooLarge();
        return std::visit([&](const auto& n) { return evalNode(n, env); }, node->kind);
    }

private:
    const EngineSettings& m_settings;
    int m_depth = 0;
    // Nodes visited plus entries charged. Unlike m_depth it never falls, so it limits the total
    // work of a wide or repeated calculation, not its nesting.
    std::uint64_t m_steps = 0;

    // Work proportional to a list's or matrix's size is charged where such a
    // value is made (charging every result would cost each node a copy).
    void chargeEntries(const Value& v) {
        m_steps += entryCount(v);
        if (m_steps > kMaxEvaluationSteps) [[unlikely]]
            tooLarge();
    }

    // Kinds with no entries add nothing to the one step that eval has already counted for the
    // node.
    static std::uint64_t entryCount(const Value& v) {
        switch (v.kind()) {
        case ValueKind::List: return v.items().size();
        case ValueKind::Matrix: return v.mat().data.size();
        case ValueKind::Num:
        case ValueKind::Bool:
        case ValueKind::Point:
        case ValueKind::Shape:
        case ValueKind::Fit:
        case ValueKind::Points: return 0;
        }
        return 0;
    }

    // Lets the special forms evaluate nodes against this evaluator's limits. The closure holds
    // `this`, so it must not outlive the evaluator.
    Evaluate recurse() {
        return [this](const NodePtr& n, const Environment& e) { return eval(n, e); };
    }

    Value evalNode(const NumNode& n, const Environment&) { return Value::number(n.value, n.base); }

    Value evalNode(const IdentNode& n, const Environment& env) { return lookupName(n.name, env, m_settings); }

    Value evalNode(const UnaryNode& n, const Environment& env) {
        Value v = negate(eval(n.arg, env));
        chargeEntries(v);
        return v;
    }

    Value evalNode(const AbsNode& n, const Environment& env) {
        Value v = eval(n.arg, env);
        switch (v.kind()) {
        case ValueKind::Num: return Value::number(v.num().abs());
        case ValueKind::List: {
            double sum = 0;
            // The length of the list as a vector: for [3, 4], hypot(0, 3) is 3 and hypot(3, 4) is
            // 5. Taking hypot step by step avoids overflow from squaring large entries. An empty
            // list gives 0.
            for (Complex z : v.items()) sum = std::hypot(sum, z.abs());
            return Value::number(sum);
        }
        case ValueKind::Matrix: throw MathError("|A| is ambiguous for a matrix: write det(A)");
        case ValueKind::Bool:
        case ValueKind::Point:
        case ValueKind::Shape:
        case ValueKind::Fit:
        case ValueKind::Points: break;
        }
        throw MathError("|\u2026| works on numbers and lists, not " + kindDescription(v));
    }

    Value evalNode(const FactorialNode& n, const Environment& env) {
        Value v = eval(n.arg, env);
        // Applied to each entry of a list, so one entry that isn't real fails the whole list.
        auto fact = [](Complex z) {
            if (!z.isReal()) throw MathError("! needs a real number");
            return Complex(factorialOf(z.re));
        };
        if (v.is(ValueKind::Num)) return Value::number(fact(v.num()));
        if (v.is(ValueKind::List)) {
            std::vector<Complex> out = v.items();
            for (Complex& z : out) z = fact(z);
            return Value::list(std::move(out));
        }
        throw MathError("! works on numbers and lists, not " + kindDescription(v));
    }

    Value evalNode(const RelNode&, const Environment&) {
        // Conditions inside cases don't arrive here: condition() takes the comparison apart itself
        // and evaluates only its two sides.
        throw MathError("A comparison like x = 2 only works inside solve(\u2026)");
    }

    Value evalNode(const TupleNode& n, const Environment& env) {
        // Relies on the node having at least two items.
        Value x = eval(n.items[0], env);
        Value y = eval(n.items[1], env);
        if (!x.isRealNumber() || !y.isRealNumber()) throw MathError("A point needs two real numbers: (x, y)");
        return Value::point(x.num().re, y.num().re);
    }

    Value evalNode(const ListNode& n, const Environment& env) {
        if (n.items.empty()) return Value::list({});
        // Charged before the items are evaluated; the first eval below then tests the new total
        // against the limit.
        m_steps += n.items.size();
        std::vector<Value> items;
        items.reserve(n.items.size());
        for (const auto& item : n.items) items.push_back(eval(item, env));
        // The kinds of the evaluated items decide the result, not the way they are written: [a, b]
        // is a list when a and b are numbers and a matrix when both are lists. A mix of the two is
        // refused.
        if (std::all_of(items.begin(), items.end(), [](const Value& v) { return v.is(ValueKind::Num); })) {
            std::vector<Complex> zs;
            zs.reserve(items.size());
            for (const auto& v : items) zs.push_back(v.num());
            return Value::list(std::move(zs));
        }
        // Each inner list becomes a row, stored one after another: [[1, 2], [3, 4]] has rows = 2,
        // cols = 2 and data 1, 2, 3, 4.
        if (std::all_of(items.begin(), items.end(), [](const Value& v) { return v.is(ValueKind::List); })) {
            size_t cols = items[0].items().size();
            for (const auto& v : items)
                if (cols == 0 || v.items().size() != cols)
                    throw MathError("Every row of a matrix needs the same number of entries");
            // Multiplied as long long and tested before anything is reserved, which also comes
            // ahead of the casts to int below.
            if (static_cast<long long>(cols) * static_cast<long long>(items.size()) > kMaxMatrixEntries)
                throw MathError("This matrix would be too large (at most " +
                                std::to_string(kMaxMatrixEntries) + " entries)");
            Matrix m;
            m.rows = static_cast<int>(items.size());
            m.cols = static_cast<int>(cols);
            m.data.reserve(cols * items.size());
            for (const auto& v : items) m.data.insert(m.data.end(), v.items().begin(), v.items().end());
            return Value::matrix(std::move(m));
        }
        throw MathError("A list holds numbers; a matrix holds rows like [[1, 2], [3, 4]]");
    }

    // Whether a call name stands for a value (so a(3)^2 means a·3^2).
    bool denotesValue(const std::string& name, const Environment& env) {
        // A function of that name wins, as it does when the call itself is evaluated.
        if (env.func(name) || isLibraryFunction(name)) return false;
        auto known = [&](const std::string& n) { return isConstantName(n) || env.value(n).has_value(); };
        if (!splitName(name, known)) return false;
        auto v = env.value(name);
        // A fit is called to predict, so with a fit f, f(3)^2 squares the prediction.
        return !(v && v->is(ValueKind::Fit));
    }

    Value evalNode(const BinaryNode& n, const Environment& env) {
        // Both special readings of ^ have to be tried before the operands are evaluated, since
        // they depend on how the power is written.
        if (n.op == BinaryOp::Pow) {
            // With a = 2, a(3)^2 is evaluated as 2·3^2 = 18, not 6^2 = 36. The rewritten tree goes
            // back through eval.
            if (auto rewritten =
                    powerOfValueCall(n, [&](const std::string& name) { return denotesValue(name, env); }))
                return eval(rewritten, env);
            // ^T means transpose only while T has no value in this environment; once it has one, T
            // is an ordinary exponent.
            if (const auto* t = n.right->as<IdentNode>(); t && t->name == "T" && !env.value("T")) {
                Value m = eval(n.left, env);
                if (m.is(ValueKind::Matrix)) return Value::matrix(transpose(m.mat()));
                // A list turns into a matrix of one column, so [1, 2, 3]^T is 3 × 1.
                if (m.is(ValueKind::List)) {
                    Matrix column;
                    column.rows = static_cast<int>(m.items().size());
                    column.cols = 1;
                    column.data = m.items();
                    return Value::matrix(std::move(column));
                }
                throw MathError("^T needs a matrix, not " + kindDescription(m));
            }
        }
        Value a = eval(n.left, env);
        Value b = eval(n.right, env);
        Value r = combine(n.op, a, b, m_settings);
        chargeEntries(r);
        // Sums, products and quotients of real numbers stay real, so only a power can leave the
        // real numbers here.
        if (n.op == BinaryOp::Pow) realityCheck(r, m_settings.complex, "This power");
        return r;
    }

    // The order of the tests decides what a name means: symbolic operation, user function, special
    // form, logarithm, library function, fit, and last a product. Moving a test changes which
    // definition wins when a name fits several.
    Value evalNode(const CallNode& n, const Environment& env) {
        const std::string& name = n.name;
        const int argc = static_cast<int>(n.args.size());
        if (n.primes > 0 || isSymbolicOperation(name))
            throw MathError(name + std::string(static_cast<size_t>(n.primes), '\'') +
                            " needs the symbolic engine");

        // A user function hides a special form or library function of the same name. `uf` keeps
        // the function alive while callUser works through a reference to it.
        if (auto uf = env.func(name)) return callUser(name, *uf, n.args, env);

        // The special forms get their arguments as nodes, not values, so they decide what is
        // evaluated, in which environment and how often.
        if (name == "piecewise" || name == "if") return evalCases(n.args, env);
        if (name == "and" || name == "or")
            throw MathError(name + " joins conditions inside cases, like {x > 0 and x < 2: 1, 0}");
        if (name == "seq") return evaluateSeq(n.args, env, m_settings, recurse());
        if (name == "iterate" || name == "cobweb")
            return evaluateIterate(name, n.args, env, m_settings, recurse());
        if (name == "slopefield" || name == "vectorfield")
            throw MathError(name + " is drawn on the graph and has no value of its own");

        if (auto base = logBase(name)) {
            if (argc != 1) throw MathError(name + " takes 1 argument");
            Value v = eval(n.args[0], env);
            Complex lnBase(std::log(*base));
            // Change of base: for base 2, z = 8 gives ln 8 / ln 2 = 3.
            auto logOf = [&](Complex z) { return z.log() / lnBase; };
            Value r;
            if (v.is(ValueKind::Num)) r = Value::number(logOf(v.num()));
            else if (v.is(ValueKind::List)) {
                std::vector<Complex> out = v.items();
                for (Complex& z : out) z = logOf(z);
                r = Value::list(std::move(out));
            } else throw MathError(name + " works on numbers and lists, not " + kindDescription(v));
            chargeEntries(r);
            realityCheck(r, m_settings.complex, name);
            return r;
        }

        // The first table that knows the name handles the call. The count is checked before any
        // argument is evaluated, so a wrong call fails without doing their work.
        for (auto find : {findMatrixFunction, findGeometryFunction, findStatisticsFunction}) {
            if (const ValueFunctionEntry* entry = find(name)) {
                checkArgumentCount(name, entry->lo, entry->hi, argc);
                std::vector<Value> args;
                args.reserve(n.args.size());
                for (const auto& a : n.args) args.push_back(eval(a, env));
                // These read their lists whole (sorting, sums, fits): the
                // arguments' entries count as much as the result's.
                for (const auto& a : args) chargeEntries(a);
                Value r = entry->fn(args, m_settings);
                chargeEntries(r);
                realityCheck(r, m_settings.complex, name + "(" + kEllipsis + ")");
                return r;
            }
        }

        if (const ScalarFunctionEntry* entry = findScalarFunction(name))
            return callScalar(*entry, n.args, env);

        // A name that holds a fit acts as a function of one argument.
        if (auto v = env.value(name); v && v->is(ValueKind::Fit)) {
            if (argc != 1) throw MathError(name + " takes 1 argument");
            return predictAt(name, v->fitModel(), eval(n.args[0], env));
        }

        auto known = [&](const std::string& k) { return isConstantName(k) || env.value(k).has_value(); };
        // The last reading is a product: with a = 2, a(3) is 6. It takes exactly one argument, so
        // a(3, 4) is reported as not defined.
        if (argc == 1 && splitName(name, known))
            return combine(BinaryOp::Mul, lookupName(name, env, m_settings), eval(n.args[0], env),
                           m_settings);

        throw MathError(name + " is not defined");
    }

    Value callUser(const std::string& name, const UserFunction& f, const NodeList& args,
                   const Environment& env) {
        size_t k = f.params.size();
        if (args.size() != k)
            throw MathError(name + " takes " + std::to_string(k) + (k == 1 ? " argument" : " arguments") +
                            ", got " + std::to_string(args.size()));
        // Built on the outermost environment, so the body sees its own parameters and the
        // top-level definitions but not the caller's locals, such as the variable of a seq around
        // the call.
        ScopeEnvironment scope(env.outermost());
        // Arguments are evaluated in the caller's environment, where those locals are visible, and
        // before the body runs.
        for (size_t j = 0; j < k; ++j) scope.bind(f.params[j], eval(args[j], env));
        return eval(f.body, scope);
    }

    Value callScalar(const ScalarFunctionEntry& entry, const NodeList& argNodes, const Environment& env) {
        std::string name(entry.name);
        std::vector<Value> args;
        args.reserve(argNodes.size());
        for (const auto& a : argNodes) args.push_back(eval(a, env));
        // A function with no upper limit on its arguments takes a single list as its arguments:
        // f([1, 5, 3]) becomes f(1, 5, 3). This has to precede the count check, which then counts
        // the entries; an empty list counts as no arguments.
        if (entry.hi == kUnbounded && args.size() == 1 && args[0].is(ValueKind::List)) {
            std::vector<Value> spread;
            for (Complex z : args[0].items()) spread.push_back(Value::number(z));
            args = std::move(spread);
        }
        checkArgumentCount(name, entry.lo, entry.hi, static_cast<int>(args.size()));

        // Lists are walked in step and plain numbers repeat at each position: f([1, 2], 10) calls
        // the function with (1, 10) and (2, 10). Lists must therefore share one length.
        size_t length = 0;
        bool anyList = false;
        for (const auto& v : args) {
            if (v.is(ValueKind::List)) {
                if (anyList && v.items().size() != length)
                    throw MathError(name + ": lists have different lengths");
                anyList = true;
                length = v.items().size();
            } else if (!v.is(ValueKind::Num)) {
                throw MathError(name + " works on numbers and lists, not " + kindDescription(v));
            }
        }
        // One buffer serves all positions; `at` refills it completely before each call.
        std::vector<Complex> zs(args.size());
        auto at = [&](size_t pos) {
            for (size_t j = 0; j < args.size(); ++j)
                zs[j] = args[j].is(ValueKind::List) ? args[j].items()[pos] : args[j].num();
            return entry.fn(zs, m_settings);
        };
        Value r;
        if (!anyList) {
            // With no list among the arguments the position is never read, so 0 is only a filler.
            r = Value::number(at(0));
        } else {
            // An empty list gives an empty list without calling the function.
            std::vector<Complex> out(length);
            for (size_t pos = 0; pos < length; ++pos) out[pos] = at(pos);
            r = Value::list(std::move(out));
            chargeEntries(r);
        }
        // Built from the arguments as written, not as spread: one list reads as name(…), several
        // arguments as name(…, …).
        std::string subject = name + "(" + kEllipsis + (argNodes.size() > 1 ? ", " + kEllipsis : "") + ")";
        realityCheck(r, m_settings.complex, subject);
        return r;
    }

    Value predictAt(const std::string& name, const Fit& fit, const Value& x) {
        // A list is predicted entry by entry, and a complex entry fails the whole call.
        auto one = [&](Complex z) {
            if (!z.isReal()) throw MathError(name + " needs a real number");
            return Complex(predict(fit, z.re));
        };
        if (x.is(ValueKind::Num)) return Value::number(one(x.num()));
        if (x.is(ValueKind::List)) {
            std::vector<Complex> out = x.items();
            for (Complex& z : out) z = one(z);
            return Value::list(std::move(out));
        }
        throw MathError(name + " needs a real number");
    }

    bool condition(const NodePtr& node, const Environment& env) {
        if (const auto* rel = node->as<RelNode>()) {
            Value a = eval(rel->left, env);
            Value b = eval(rel->right, env);
            if (!a.isRealNumber() || !b.isRealNumber()) throw MathError("A condition compares real numbers");
            // Case conditions go through compareTolerant, whereas compareValues below orders
            // numbers exactly.
            return compareTolerant(rel->op, a.num().re, b.num().re);
        }
        if (const auto* call = node->as<CallNode>(); call && (call->name == "and" || call->name == "or")) {
            bool isAnd = call->name == "and";
            // Stops at the first argument that settles the answer, so x > 0 can shield a second
            // condition that would fail for other x. With no arguments, `and` holds and `or` does
            // not.
            for (const auto& arg : call->args) {
                bool holds = condition(arg, env);
                if (isAnd && !holds) return false;
                if (!isAnd && holds) return true;
            }
            return isAnd;
        }
        throw MathError("A case needs a condition, like x < 0");
    }

    Value evalCases(const NodeList& args, const Environment& env) {
        size_t k = 0;
        // Arguments come as condition, value pairs with an optional default at the end. For three
        // of them, a failed first condition leaves k = 2, and args[2] is the default; with an even
        // count nothing is left and the error follows. Values of cases not chosen are never
        // evaluated, which lets a recursive function stop at its base case.
        for (; k + 1 < args.size(); k += 2)
            if (condition(args[k], env)) return eval(args[k + 1], env);
        if (k < args.size()) return eval(args[k], env);
        throw MathError("No case covers this value");
    }
};

void tooLarge() { throw MathError(kTooLargeMessage); }

} // namespace

Value evaluate(const NodePtr& node, const Environment& env, const EngineSettings& settings) {
    Evaluator evaluator(settings);
    return evaluator.eval(node, env);
}

bool compareValues(RelOp op, const Value& a, const Value& b) {
    // Equality is answered for any pair of kinds by valuesEqual; the order comparisons below
    // accept only real numbers.
    if (op == RelOp::Eq) return valuesEqual(a, b);
    if (op == RelOp::Ne) return !valuesEqual(a, b);
    std::string opText(relOpText(op));
    // Both sides are checked before num() is read from either.
    for (const Value* v : {&a, &b})
        if (!v->is(ValueKind::Num)) throw MathError(opText + " compares numbers, not " + kindDescription(*v));
    if (!a.num().isReal() || !b.num().isReal())
        throw MathError("Complex numbers can't be compared with " + opText);
    double x = a.num().re;
    double y = b.num().re;
    switch (op) {
    case RelOp::Lt: return x < y;
    case RelOp::Gt: return x > y;
    case RelOp::Le: return x <= y;
    case RelOp::Ge: return x >= y;
    case RelOp::Eq:
    case RelOp::Ne: break; // answered above by equality
    }
    return false;
}

} // namespace engine
