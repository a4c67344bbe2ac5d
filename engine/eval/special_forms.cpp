/*
 * Evaluates the forms whose arguments cannot all be evaluated beforehand: seq evaluates its first
 * argument again for each term, and iterate takes the name of a function. Both reach the evaluator
 * through the eval callback and bind the changing variable in a ScopeEnvironment laid over another
 * environment. That scope keeps references, so its parent must outlive it. The number of terms is
 * checked before a list is reserved or a loop starts.
 */
#include "engine/eval/special_forms.h"

#include "engine/library/scalar_library.h"
#include "engine/syntax/math_error.h"

#include <cmath>
#include <limits>
#include <string>

namespace engine {

// Rebinding replaces the value in place, so names stay unique and seq can use one scope for all
// its terms.
void ScopeEnvironment::bind(std::string name, Value v) {
    for (auto& [n, value] : m_bindings)
        if (n == name) {
            value = std::move(v);
            return;
        }
    m_bindings.emplace_back(std::move(name), std::move(v));
}

std::optional<Value> ScopeEnvironment::value(const std::string& name) const {
    for (const auto& [n, v] : m_bindings)
        if (n == name) return v;
    return m_parent.value(name);
}

// Null for a bound name stops the search: falling through to the parent would let a function show
// through the value that hides it.
std::shared_ptr<const UserFunction> ScopeEnvironment::func(const std::string& name) const {
    for (const auto& binding : m_bindings)
        if (binding.first == name) return nullptr;
    return m_parent.func(name);
}

namespace {

double realThere(const Value& v, const std::string& form) {
    if (!v.isRealNumber()) throw MathError(form + " needs a real number there");
    return v.num().re;
}

} // namespace

Value evaluateSeq(const NodeList& args, const Environment& env, const EngineSettings&, const Evaluate& eval) {
    const char* usage = "Write seq(expression, n, from, to), like seq(n^2, n, 1, 10)";
    if (args.size() < 4 || args.size() > 5) throw MathError(usage);
    const auto* var = args[1]->as<IdentNode>();
    if (!var) throw MathError(usage);
    // The bounds and the step are evaluated in env, outside the new scope, so the running
    // variable's binding cannot affect them.
    double from = realThere(eval(args[2], env), "seq");
    double to = realThere(eval(args[3], env), "seq");
    double step = args.size() == 5 ? realThere(eval(args[4], env), "seq") : 1.0;
    // Equal finite ends pass and give one term, while 1 to 10 by -1 gives -9 and is refused. The
    // isnan test catches infinity minus infinity, which the comparison with 0 lets through.
    if (step == 0 || !std::isfinite(step) || (to - from) / step < 0 || std::isnan((to - from) / step))
        throw MathError("seq: the step must head from the start towards the end");
    // The small allowance keeps an end point that rounding would lose: 0.3 / 0.1 comes out just
    // under 3, yet 0 to 0.3 by 0.1 gives 4 terms.
    double count = std::floor((to - from) / step + 1e-9) + 1;
    // Tested as a double before the cast, because an infinite or huge count does not fit an int.
    if (!(count <= kMaxSeqTerms))
        throw MathError("seq makes at most " + std::to_string(kMaxSeqTerms) + " terms");
    int n = static_cast<int>(count);
    ScopeEnvironment scope(env);
    std::vector<Complex> items;
    items.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Multiplying from the start each time keeps rounding errors from adding up over the
        // terms.
        scope.bind(var->name, Value::number(from + k * step));
        Value term = eval(args[0], scope);
        if (!term.is(ValueKind::Num)) throw MathError("seq: each term must be a number");
        items.push_back(term.num());
    }
    return Value::list(std::move(items));
}

Value evaluateIterate(const std::string& name, const NodeList& args, const Environment& env,
                      const EngineSettings& s, const Evaluate& eval) {
    if (args.size() != 3)
        throw MathError("Write " + name + "(f, start, steps), like " + name + "(f, 0.5, 20)");
    const auto* fname = args[0]->as<IdentNode>();
    if (!fname) throw MathError(name + " needs the name of a function of one variable, like f");
    const std::string& f = fname->name;

    std::function<Value(double)> apply;
    if (auto uf = env.func(f); uf && uf->params.size() == 1) {
        // Capturing uf by value keeps the function alive as long as apply, and each call gets a
        // fresh scope.
        apply = [&, uf](double x) {
            ScopeEnvironment scope(env.outermost());
            scope.bind(uf->params[0], Value::number(x));
            return eval(uf->body, scope);
        };
    } else if (auto entry = findScalarFunction(f);
               !env.func(f) && entry && entry->lo <= 1 && (entry->hi == kUnbounded || entry->hi >= 1)) {
        apply = [entry, &s](double x) {
            Complex z(x);
            return Value::number(entry->fn(std::span<const Complex>(&z, 1), s));
        };
    } else if (auto v = env.func(f) ? std::nullopt : env.value(f); v && v->is(ValueKind::Fit)) {
        Fit model = v->fitModel();
        apply = [model](double x) { return Value::number(predict(model, x)); };
    } else {
        throw MathError(name + " needs the name of a function of one variable; " + f + " isn't one");
    }

    double x = realThere(eval(args[1], env), name);
    double steps = realThere(eval(args[2], env), name);
    // NaN fails the trunc comparison, so the casts below see only whole numbers in range.
    if (steps < 0 || steps > kMaxIterateSteps || steps != std::trunc(steps))
        throw MathError(name + ": the number of steps must be a whole number from 0 to " +
                        std::to_string(kMaxIterateSteps));
    std::vector<Complex> items;
    items.reserve(static_cast<size_t>(steps) + 1);
    items.emplace_back(x);
    for (int k = 0; k < static_cast<int>(steps); ++k) {
        Value next = apply(x);
        // A result that is not a real number does not stop the run: NaN is fed to the next step,
        // and the finished list has steps + 1 entries with the start included.
        x = next.isRealNumber() ? next.num().re : std::numeric_limits<double>::quiet_NaN();
        items.emplace_back(x);
    }
    return Value::list(std::move(items));
}

} // namespace engine
