/*
 * Settles what a name means when it is evaluated. lookupName tries a bound value, then a constant,
 * then a product of known letters, and only then builds an error, so the order decides which
 * meaning wins. splitName and powerOfValueCall take a predicate instead of an environment, which
 * lets callers decide for themselves what counts as known.
 */
#include "engine/eval/name_lookup.h"

#include "engine/eval/arithmetic.h"
#include "engine/library/library_names.h"
#include "engine/library/scalar_library.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/utf8.h"

#include <cmath>
#include <limits>

namespace engine {

std::vector<std::string> nameCharacters(const std::string& name) {
    std::vector<std::string> out;
    for (const CodePoint& cp : decodeUtf8(name))
        out.push_back(name.substr(static_cast<size_t>(cp.byteOffset), static_cast<size_t>(cp.byteLength)));
    return out;
}

// The whole name is tried first, so a defined ab is not read as a·b. One unknown character rejects
// the split: with only a and b known, ab gives {a, b} but abc gives nothing.
std::optional<std::vector<std::string>> splitName(const std::string& name,
                                                  const std::function<bool(const std::string&)>& known) {
    if (known(name)) return std::vector<std::string>{name};
    auto cps = decodeUtf8(name);
    if (cps.size() < 2) return std::nullopt;
    std::vector<std::string> parts;
    for (const CodePoint& cp : cps) {
        // A digit or other non-letter blocks the split even when it is known itself.
        if (!isUnicodeLetter(cp.value)) return std::nullopt;
        std::string part =
            name.substr(static_cast<size_t>(cp.byteOffset), static_cast<size_t>(cp.byteLength));
        if (!known(part)) return std::nullopt;
        parts.push_back(std::move(part));
    }
    return parts;
}

// The tree arrives as (a(3))^2. Moving the power onto the argument gives 2·9 = 18 for a = 2, where
// squaring the product would give 36.
NodePtr powerOfValueCall(const BinaryNode& n, const std::function<bool(const std::string&)>& denotesValue) {
    if (n.op != BinaryOp::Pow) return nullptr;
    const auto* call = n.left->as<CallNode>();
    if (!call || call->primes != 0 || call->args.size() != 1 || !denotesValue(call->name)) return nullptr;
    return makeBinary(BinaryOp::Mul, makeIdent(call->name),
                      makeBinary(BinaryOp::Pow, call->args[0], n.right));
}

std::optional<Value> constantValue(const std::string& name) {
    if (name == "pi") return Value::number(kPi);
    if (name == "tau") return Value::number(2 * kPi);
    if (name == "e") return Value::number(2.71828182845904523536);
    if (name == "i") return Value::number(kI);
    if (name == "inf") return Value::number(std::numeric_limits<double>::infinity());
    return std::nullopt;
}

std::string notDefinedMessage(const std::string& name) {
    std::string msg = name + " is not defined.";
    for (const auto& f : scalarFunctions()) {
        // The strict length test leaves something to put in the brackets: sinx yields sin(x).
        if (name.size() > f.name.size() && name.compare(0, f.name.size(), f.name) == 0) {
            msg += " Did you mean " + std::string(f.name) + "(" + name.substr(f.name.size()) + ")?";
            break;
        }
    }
    return msg;
}

namespace {

// One known name: a bound value wins over a constant, and i needs complex mode.
Value knownValue(const std::string& name, const Environment& env, const EngineSettings& settings) {
    if (auto v = env.value(name)) return *v;
    if (name == "i" && !settings.complex) throw MathError("i is only available in complex mode");
    // Callers must pass a bound or constant name, since any other would dereference an empty
    // optional.
    return *constantValue(name);
}

} // namespace

Value lookupName(const std::string& name, const Environment& env, const EngineSettings& settings) {
    if (auto v = env.value(name)) return *v;
    if (isConstantName(name)) return knownValue(name, env, settings);
    // A constant counts as known whatever the mode, so with x bound and complex mode off, xi fails
    // with knownValue's message about i.
    auto known = [&](const std::string& n) { return isConstantName(n) || env.value(n).has_value(); };
    if (auto parts = splitName(name, known)) {
        // The whole name has already failed by now, so a split has at least two parts.
        Value product = knownValue((*parts)[0], env, settings);
        for (size_t k = 1; k < parts->size(); ++k)
            product = combine(BinaryOp::Mul, product, knownValue((*parts)[k], env, settings), settings);
        return product;
    }
    if (env.func(name) || isLibraryFunction(name))
        throw MathError(name + " is a function: write " + name + "(x)");
    throw MathError(notDefinedMessage(name));
}

} // namespace engine
