// The rules are tried in order at every node; each result is simplified
// with the shallow simplifier so that the rows read like hand working.
#include "cas/steps/derivative_steps.h"

#include "cas/steps/exact_rational.h"
#include "cas/steps/exact_steps_error.h"
#include "cas/steps/simplify.h"
#include "cas/steps/tree_helpers.h"
#include "engine/support/visit.h"

namespace cas::steps {

using namespace engine;

std::string_view derivativeRuleName(DerivativeRule rule) {
    switch (rule) {
    case DerivativeRule::Constant: return "constant";
    case DerivativeRule::Variable: return "variable";
    case DerivativeRule::Negation: return "negation";
    case DerivativeRule::Sum: return "sum";
    case DerivativeRule::ConstantMultiple: return "constantMultiple";
    case DerivativeRule::Product: return "product";
    case DerivativeRule::Quotient: return "quotient";
    case DerivativeRule::Power: return "power";
    case DerivativeRule::Exponential: return "exponential";
    case DerivativeRule::ExponentialBase: return "exponentialBase";
    case DerivativeRule::GeneralPower: return "generalPower";
    case DerivativeRule::Function: return "function";
    }
    return "constant";
}

// Gives only the outer derivative, with u placed in it untouched: for sin and u = x^2 it returns
// cos(x^2), and differentiate multiplies by 2x. A function added here becomes differentiable with
// no other change.
NodePtr functionDerivative(std::string_view fn, const NodePtr& u) {
    auto one = [] { return makeNum(1); };
    auto n = [](double v) { return makeNum(v); };
    auto root1MinusU2 = [&] { return call("sqrt", sub(one(), pow(u, n(2)))); };
    if (fn == "sin") return call("cos", u);
    if (fn == "cos") return neg(call("sin", u));
    if (fn == "tan") return pow(call("sec", u), n(2));
    if (fn == "sec") return mul(call("sec", u), call("tan", u));
    if (fn == "csc") return neg(mul(call("csc", u), call("cot", u)));
    if (fn == "cot") return neg(pow(call("csc", u), n(2)));
    if (fn == "ln") return div(one(), u);
    // log is the base-10 logarithm, hence the extra ln(10) in the denominator.
    if (fn == "log") return div(one(), mul(u, call("ln", n(10))));
    if (fn == "exp") return call("exp", u);
    if (fn == "sqrt") return div(one(), mul(n(2), call("sqrt", u)));
    if (fn == "cbrt") return div(one(), mul(n(3), pow(call("cbrt", u), n(2))));
    if (fn == "arcsin" || fn == "asin") return div(one(), root1MinusU2());
    if (fn == "arccos" || fn == "acos") return neg(div(one(), root1MinusU2()));
    if (fn == "arctan" || fn == "atan") return div(one(), add(one(), pow(u, n(2))));
    if (fn == "sinh") return call("cosh", u);
    if (fn == "cosh") return call("sinh", u);
    if (fn == "tanh") return sub(one(), pow(call("tanh", u), n(2)));
    // differentiate turns this null into the "no rule" error.
    return nullptr;
}

namespace {

[[noreturn]] void noRule() { throw ExactStepsError(kNoDerivativeRule); }

// Only the result is simplified; expr stays as the caller gave it. Sub-steps are built through
// here as well, so a parent combines derivatives that are already simplified. The factor, inner,
// fn and sub fields are left for the caller to fill.
DerivativeStep step(const NodePtr& expr, DerivativeRule rule, const NodePtr& result) {
    DerivativeStep s;
    s.expr = expr;
    s.rule = rule;
    s.result = simplify(result);
    return s;
}

// Called only when e contains x, so at least one of the two sides depends on x. b must be the node
// inside e, because the results are built from its operands while e itself is recorded as the
// expression.
DerivativeStep binaryStep(const NodePtr& e, const BinaryNode& b, std::string_view x) {
    const NodePtr& A = b.left;
    const NodePtr& B = b.right;
    switch (b.op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: {
        DerivativeStep dA = differentiate(A, x), dB = differentiate(B, x);
        // The step has to be built before dA and dB are moved into sub, since a moved-from step no
        // longer holds its result. The other cases keep the same order.
        DerivativeStep s = step(e, DerivativeRule::Sum, makeBinary(b.op, dA.result, dB.result));
        s.sub = {std::move(dA), std::move(dB)};
        return s;
    }
    case BinaryOp::Mul: {
        // Because e contains x, exactly one factor is constant here. For 3*x^2, k is 3, d.result
        // is the derivative of x^2, and the result is 3 times that. Without this case the product
        // rule would add a useless 0*x^2 term.
        if (!containsVar(A, x) || !containsVar(B, x)) {
            bool constantLeft = !containsVar(A, x);
            const NodePtr& k = constantLeft ? A : B;
            DerivativeStep d = differentiate(constantLeft ? B : A, x);
            DerivativeStep s = step(e, DerivativeRule::ConstantMultiple, mul(k, d.result));
            s.factor = k;
            s.sub = {std::move(d)};
            return s;
        }
        DerivativeStep dA = differentiate(A, x), dB = differentiate(B, x);
        DerivativeStep s = step(e, DerivativeRule::Product, add(mul(dA.result, B), mul(A, dB.result)));
        s.sub = {std::move(dA), std::move(dB)};
        return s;
    }
    case BinaryOp::Div: {
        DerivativeStep dA = differentiate(A, x);
        // A constant denominator counts as a constant multiple: x^2/4 records the factor 1/4,
        // while the result is written as the derivative of x^2 over 4. A constant numerator, as in
        // 1/x, still goes through the quotient rule with A' = 0.
        if (!containsVar(B, x)) {
            DerivativeStep s = step(e, DerivativeRule::ConstantMultiple, div(dA.result, B));
            s.factor = div(makeNum(1), B);
            s.sub = {std::move(dA)};
            return s;
        }
        DerivativeStep dB = differentiate(B, x);
        DerivativeStep s = step(e, DerivativeRule::Quotient,
                                div(sub(mul(dA.result, B), mul(A, dB.result)), pow(B, makeNum(2))));
        s.sub = {std::move(dA), std::move(dB)};
        return s;
    }
    case BinaryOp::Pow: {
        if (!containsVar(B, x)) {
            // A numeric exponent is lowered at once, so x^3 gives 3*x^2 and x^(-1) gives the
            // exponent -2, written as a negated 2. A symbolic exponent n stays as n - 1.
            auto k = numericValue(B);
            NodePtr lowered = k ? numberTree(*k - 1) : sub(B, makeNum(1));
            NodePtr P = mul(B, pow(A, lowered));
            // With a bare x as base there is no chain factor, so inner stays null and sub stays
            // empty. For (x^2+1)^3 the code goes on: A' is multiplied by 3*(x^2+1)^2, and x^2+1 is
            // kept as inner.
            if (isName(A, x)) {
                DerivativeStep s = step(e, DerivativeRule::Power, P);
                s.factor = B;
                return s;
            }
            DerivativeStep dA = differentiate(A, x);
            DerivativeStep s = step(e, DerivativeRule::Power, mul(dA.result, P));
            s.factor = B;
            s.inner = A;
            s.sub = {std::move(dA)};
            return s;
        }
        if (!containsVar(A, x)) {
            // The base e is recognised by its name alone and needs no logarithm: e^x stays e^x,
            // while 2^x becomes 2^x*ln(2).
            bool natural = isName(A, "e");
            DerivativeRule rule = natural ? DerivativeRule::Exponential : DerivativeRule::ExponentialBase;
            NodePtr Q = natural ? pow(A, B) : mul(pow(A, B), call("ln", A));
            if (isName(B, x)) return step(e, rule, Q);
            DerivativeStep dB = differentiate(B, x);
            DerivativeStep s = step(e, rule, mul(dB.result, Q));
            s.inner = B;
            s.sub = {std::move(dB)};
            return s;
        }
        // Both base and exponent depend on x, so this is logarithmic differentiation: A^B times
        // (B'*ln(A) + B*A'/A). For x^x that is x^x*(1*ln(x) + x*1/x) before simplifying.
        DerivativeStep dA = differentiate(A, x), dB = differentiate(B, x);
        DerivativeStep s = step(e, DerivativeRule::GeneralPower,
                                mul(e, add(mul(dB.result, call("ln", A)), div(mul(B, dA.result), A))));
        s.sub = {std::move(dA), std::move(dB)};
        return s;
    }
    }
    // Each case above returns, so only an operator without a case gets here.
    noRule();
}

} // namespace

DerivativeStep differentiate(const NodePtr& e, std::string_view x) {
    // This test must stay first. It gives 0 for anything free of x, even kinds refused below such
    // as 5!, and it lets the identifier branch assume that the name is x, so its derivative is 1.
    if (!containsVar(e, x)) return step(e, DerivativeRule::Constant, makeNum(0));
    return visitKinds(
        e->kind, [&](const IdentNode&) { return step(e, DerivativeRule::Variable, makeNum(1)); },
        [&](const UnaryNode& n) {
            DerivativeStep d = differentiate(n.arg, x);
            DerivativeStep s = step(e, DerivativeRule::Negation, neg(d.result));
            s.sub = {std::move(d)};
            return s;
        },
        [&](const BinaryNode& n) { return binaryStep(e, n, x); },
        [&](const CallNode& n) {
            // A call is handled only with a single argument and no prime marks; f'(x) or a
            // two-argument function that contains x is refused.
            if (n.primes != 0 || n.args.size() != 1) noRule();
            const NodePtr& u = n.args[0];
            NodePtr outer = functionDerivative(n.name, u);
            if (!outer) noRule();
            // For sin(x) the outer derivative is the whole answer. For sin(x^2) the code below
            // differentiates the inside and multiplies, giving 2x*cos(x^2), with x^2 kept as
            // inner.
            if (isName(u, x)) {
                DerivativeStep s = step(e, DerivativeRule::Function, outer);
                s.fn = n.name;
                return s;
            }
            DerivativeStep du = differentiate(u, x);
            DerivativeStep s = step(e, DerivativeRule::Function, mul(du.result, outer));
            s.fn = n.name;
            s.inner = u;
            s.sub = {std::move(du)};
            return s;
        },
        onKinds<NumNode, RelNode, ListNode, TupleNode, AbsNode, FactorialNode>(
            [](const auto&) -> DerivativeStep { noRule(); }));
}

namespace {

// Walks parent first, then children from left to right. The list holds pointers into the step tree
// rather than copies, so changing a sub vector afterwards can leave them dangling. Only children
// are filtered: a root step of the Variable rule is still listed.
void flattenInto(const DerivativeStep& s, int depth, std::vector<FlatStep>& out) {
    out.push_back({&s, depth});
    for (const DerivativeStep& child : s.sub)
        if (child.rule != DerivativeRule::Variable) flattenInto(child, depth + 1, out);
}

} // namespace

std::vector<FlatStep> flattenSteps(const DerivativeStep& s, int depth) {
    std::vector<FlatStep> out;
    flattenInto(s, depth, out);
    return out;
}

} // namespace cas::steps
