// The rules are tried in a fixed order per operator; the order is part of
// the behaviour, because drill answers are compared as the texts it prints.
#include "cas/steps/simplify.h"

#include "cas/steps/exact_rational.h"
#include "cas/steps/tree_helpers.h"
#include "engine/support/visit.h"
#include "engine/syntax/node_children.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace cas::steps {

using namespace engine;

namespace {

// Rewrites a tree bottom-up: simplify handles the operands before the operator, and simplifyBinary
// hands the finished operands to one rule function per operator, together with their numeric
// values where they have any. Within a rule function the first match wins, and later tests rely on
// earlier ones having failed. Rules that build a new shape often send it through simplify again,
// so one rewrite can open the way for another. No state is kept between calls.
constexpr double kExactIntegers = 9007199254740991.0; // 2^53 - 1

// Infinities and NaN fail here, and the range limit makes the casts to std::int64_t in
// reducedQuotient exact.
bool isWhole(double v) { return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= kExactIntegers; }

// A reduced integer fraction p/q (q > 0) with the sign on top, as a tree.
NodePtr reducedQuotient(double a, double b) {
    // The caller has already checked that both values are whole and that b is not zero.
    auto p = static_cast<std::int64_t>(a);
    auto q = static_cast<std::int64_t>(b);
    // The sign has to sit on the numerator before it can be put in front of the fraction: 6 / -4
    // becomes -6 / 4, then -3 / 2, and is returned as the negation of 3/2.
    if (q < 0) {
        p = -p;
        q = -q;
    }
    std::int64_t g = gcd64(p, q);
    if (g > 1) {
        p /= g;
        q /= g;
    }
    if (q == 1) return numberTree(static_cast<double>(p));
    NodePtr quotient = div(makeNum(static_cast<double>(p < 0 ? -p : p)), makeNum(static_cast<double>(q)));
    return p < 0 ? neg(quotient) : quotient;
}

// a^b for an integer a and a whole b >= 0, when it stays below 1e15.
std::optional<double> smallPower(double a, double b) {
    if (!isWhole(a) || !isWhole(b) || b < 0) return std::nullopt;
    // Bases 0, 1 and -1 never grow, so the loop below would run for the full exponent, which can
    // be huge; they are answered directly.
    if (a == 0 || a == 1) return b == 0 ? 1 : a;
    if (a == -1) return std::fmod(b, 2) == 0 ? 1 : -1;
    double out = 1;
    for (double k = 0; k < b; ++k) { // |a| >= 2: at most 50 rounds before 1e15
        out *= a;
        // Past the limit the power stays unfolded: 10^14 becomes a number, 10^15 stays a power.
        if (std::fabs(out) >= 1e15) return std::nullopt;
    }
    return out;
}

// Matches 1/y and hands back y; y is left untouched when the result is false.
bool isOneOver(const NodePtr& tree, NodePtr& y) {
    const BinaryNode* d = asBinary(tree, BinaryOp::Div);
    if (!d) return false;
    auto one = numericValue(d->left);
    if (!one || *one != 1) return false;
    y = d->right;
    return true;
}

NodePtr simplifySum(const NodePtr& l, const NodePtr& r, std::optional<double> a, std::optional<double> b) {
    if (a && *a == 0) return r;
    if (b && *b == 0) return l;
    if (a && b) return numberTree(*a + *b);
    // A sum with a negated right side reads as a difference: x + (-y) becomes x - y.
    if (const auto* u = r->as<UnaryNode>()) return sub(l, u->arg);
    return add(l, r);
}

NodePtr simplifyDifference(const NodePtr& l, const NodePtr& r, std::optional<double> a,
                           std::optional<double> b) {
    if (b && *b == 0) return l;
    // Going through simplify applies the double-minus rule, so 0 - (-y) ends as y.
    if (a && *a == 0) return simplify(neg(r));
    if (a && b) return numberTree(*a - *b);
    if (const auto* u = r->as<UnaryNode>()) return add(l, u->arg);
    return sub(l, r);
}

NodePtr simplifyProduct(const NodePtr& l, const NodePtr& r, std::optional<double> a,
                        std::optional<double> b) {
    if ((a && *a == 0) || (b && *b == 0)) return makeNum(0);
    if (a && *a == 1) return r;
    if (b && *b == 1) return l;
    if (a && *a == -1) return simplify(neg(r));
    if (b && *b == -1) return simplify(neg(l));
    // Must come before the swap below: with two numbers the swap would call itself again and
    // again.
    if (a && b) return numberTree(*a * *b);
    // The left side is not a number at this point, so the swapped product cannot swap back.
    if (b) return simplify(mul(r, l)); // numbers to the front
    // Minus signs are pulled out of either factor, so (-x) * (-y) loses both: the first is taken
    // out, then the second, and the double minus cancels.
    if (const auto* u = l->as<UnaryNode>()) return simplify(neg(mul(u->arg, r)));
    if (const auto* u = r->as<UnaryNode>()) return simplify(neg(mul(l, u->arg)));
    NodePtr y;
    // x * (1/y) becomes x/y, or 1 when x and y are the same tree; the next line does the same for
    // a reciprocal on the left.
    if (isOneOver(r, y)) return sameTree(l, y) ? makeNum(1) : simplify(div(l, y));
    if (isOneOver(l, y)) return sameTree(r, y) ? makeNum(1) : simplify(div(r, y));
    // Merges nested number factors: 2 * (0.5 * x) becomes 1 * x, and simplifying once more drops
    // the 1.
    if (const BinaryNode* m = asBinary(r, BinaryOp::Mul); a && m) {
        if (auto c = numericValue(m->left)) return simplify(mul(numberTree(*a * *c), m->right));
    }
    return mul(l, r);
}

NodePtr simplifyQuotient(const NodePtr& l, const NodePtr& r, std::optional<double> a,
                         std::optional<double> b) {
    if (a && *a == 0) return makeNum(0);
    if (b && *b == 1) return l;
    // A zero divisor is kept out, so 1/0 stays a quotient. Whole numbers stay an exact fraction,
    // 6/4 giving 3/2, while a decimal operand folds to a decimal: 1.5/2 gives 0.75.
    if (a && b && *b != 0) {
        if (isWhole(*a) && isWhole(*b)) return reducedQuotient(*a, *b);
        return numberTree(*a / *b);
    }
    // Only a minus in the numerator is moved out; one in the denominator stays where it is.
    if (const auto* u = l->as<UnaryNode>()) return simplify(neg(div(u->arg, r)));
    return div(l, r);
}

NodePtr simplifyPower(const NodePtr& l, const NodePtr& r, std::optional<double> a, std::optional<double> b) {
    if (b && *b == 0) return makeNum(1);
    if (b && *b == 1) return l;
    if (a && b) {
        // A negative or fractional exponent gives no value here, so 2^(-1) and 2^0.5 remain
        // powers.
        if (auto p = smallPower(*a, *b)) return numberTree(*p);
    }
    return pow(l, r);
}

NodePtr simplifyBinary(const BinaryNode& n) {
    NodePtr l = simplify(n.left);
    NodePtr r = simplify(n.right);
    // Read after simplifying, so an operand such as 1 + 1 already counts as the number 2.
    auto a = numericValue(l);
    auto b = numericValue(r);
    switch (n.op) {
    case BinaryOp::Add: return simplifySum(l, r, a, b);
    case BinaryOp::Sub: return simplifyDifference(l, r, a, b);
    case BinaryOp::Mul: return simplifyProduct(l, r, a, b);
    case BinaryOp::Div: return simplifyQuotient(l, r, a, b);
    case BinaryOp::Pow: return simplifyPower(l, r, a, b);
    }
    return makeBinary(n.op, l, r);
}

} // namespace

// Leaves the input as it is and returns a tree that may share nodes with it. Calls and absolute
// values have their arguments simplified; relations, lists, tuples and factorials come back
// unchanged, with their contents not visited.
NodePtr simplify(const NodePtr& tree) {
    return visitKinds(
        tree->kind,
        [&](const UnaryNode& n) -> NodePtr {
            NodePtr s = simplify(n.arg);
            if (auto v = numericValue(s)) return numberTree(-*v);
            if (const auto* inner = s->as<UnaryNode>()) return inner->arg;
            return neg(s);
        },
        [&](const BinaryNode& n) { return simplifyBinary(n); }, onKinds<CallNode, AbsNode>([&](const auto&) {
            return mapChildren(tree, [](const NodePtr& c) { return simplify(c); });
        }),
        onKinds<NumNode, IdentNode, RelNode, ListNode, TupleNode, FactorialNode>(
            [&](const auto&) { return tree; }));
}

} // namespace cas::steps
