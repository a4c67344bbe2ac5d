// Node factories keep each node's height right, so the parser can bound the
// depth of every later recursive walk by looking at the root alone.
#include "engine/syntax/node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A null child counts as height 0, so the factories accept one without dereferencing it.
int heightOf(const NodePtr& child) { return child ? child->height : 0; }

// An empty list gives 0, which makes a call without arguments as tall as a literal.
int heightOf(const NodeList& children) {
    int h = 0;
    for (const NodePtr& c : children) h = std::max(h, heightOf(c));
    return h;
}

// A leaf passes 0 and gets height 1. In 1 + 2 * 3 the product has height 2 and the sum 3.
NodePtr make(NodeKind kind, int childHeight) {
    auto node = std::make_shared<Node>();
    node->kind = std::move(kind);
    node->height = 1 + childHeight;
    return node;
}

// Order matters: the elements are compared pair by pair, and lists of different length differ at
// once.
bool sameList(const NodeList& a, const NodeList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameTree(a[i], b[i])) return false;
    return true;
}

// Depends on the template parameter, so the assertion fires only if a branch for an unhandled type
// is really instantiated. A plain false could stop every build.
template <class> inline constexpr bool kAlwaysFalse = false;

} // namespace

std::string_view Node::typeName() const {
    return std::visit(
        [](const auto& k) -> std::string_view {
            using T = std::decay_t<decltype(k)>;
            // The chain is resolved at compile time, so a kind added to NodeKind without a branch
            // here fails to compile.
            if constexpr (std::is_same_v<T, NumNode>) return "num";
            else if constexpr (std::is_same_v<T, IdentNode>) return "ident";
            else if constexpr (std::is_same_v<T, UnaryNode>) return "unary";
            else if constexpr (std::is_same_v<T, BinaryNode>) return "binary";
            else if constexpr (std::is_same_v<T, RelNode>) return "rel";
            else if constexpr (std::is_same_v<T, CallNode>) return "call";
            else if constexpr (std::is_same_v<T, ListNode>) return "list";
            else if constexpr (std::is_same_v<T, TupleNode>) return "tuple";
            else if constexpr (std::is_same_v<T, AbsNode>) return "abs";
            else if constexpr (std::is_same_v<T, FactorialNode>) return "factorial";
            else static_assert(kAlwaysFalse<T>, "unhandled node kind");
        },
        kind);
}

NodePtr makeNum(double value, std::optional<int> base) { return make(NumNode{value, base}, 0); }

NodePtr makeIdent(std::string name) { return make(IdentNode{std::move(name)}, 0); }

NodePtr makeUnary(NodePtr arg) {
    // The height is read in a statement of its own because the move empties arg; within one call
    // the order of evaluating the arguments is not fixed.
    int h = heightOf(arg);
    return make(UnaryNode{std::move(arg)}, h);
}

NodePtr makeBinary(BinaryOp op, NodePtr left, NodePtr right) {
    int h = std::max(heightOf(left), heightOf(right));
    return make(BinaryNode{op, std::move(left), std::move(right)}, h);
}

NodePtr makeRel(RelOp op, NodePtr left, NodePtr right) {
    int h = std::max(heightOf(left), heightOf(right));
    return make(RelNode{op, std::move(left), std::move(right)}, h);
}

NodePtr makeCall(std::string name, NodeList args, int primes) {
    // Covers the arguments only; the name and primes add no height.
    int h = heightOf(args);
    return make(CallNode{std::move(name), std::move(args), primes}, h);
}

NodePtr makeList(NodeList items) {
    int h = heightOf(items);
    return make(ListNode{std::move(items)}, h);
}

NodePtr makeTuple(NodePtr x, NodePtr y) {
    int h = std::max(heightOf(x), heightOf(y));
    // Fixes the size at two, which code that reads items[0] and items[1] depends on.
    return make(TupleNode{NodeList{std::move(x), std::move(y)}}, h);
}

NodePtr makeAbs(NodePtr arg) {
    int h = heightOf(arg);
    return make(AbsNode{std::move(arg)}, h);
}

NodePtr makeFactorial(NodePtr arg) {
    int h = heightOf(arg);
    return make(FactorialNode{std::move(arg)}, h);
}

std::string_view binaryOpText(BinaryOp op) {
    switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Sub: return "-";
    case BinaryOp::Mul: return "*";
    case BinaryOp::Div: return "/";
    case BinaryOp::Pow: return "^";
    }
    // Only a value outside the enumerators gets here, and binaryOpFromText never tries one, so "?"
    // never parses back to an operator.
    return "?";
}

std::string_view relOpText(RelOp op) {
    switch (op) {
    case RelOp::Eq: return "=";
    case RelOp::Lt: return "<";
    case RelOp::Gt: return ">";
    case RelOp::Le: return "<=";
    case RelOp::Ge: return ">=";
    case RelOp::Ne: return "!=";
    }
    return "?";
}

// Searches through binaryOpText, so both directions share one spelling table. A new operator must
// also join this list or its text will not be recognised.
std::optional<BinaryOp> binaryOpFromText(std::string_view text) {
    for (BinaryOp op : {BinaryOp::Add, BinaryOp::Sub, BinaryOp::Mul, BinaryOp::Div, BinaryOp::Pow})
        if (binaryOpText(op) == text) return op;
    return std::nullopt;
}

std::optional<RelOp> relOpFromText(std::string_view text) {
    // Whole texts are compared, so "<" cannot be taken for "<=" whatever the order of the list.
    for (RelOp op : {RelOp::Eq, RelOp::Lt, RelOp::Gt, RelOp::Le, RelOp::Ge, RelOp::Ne})
        if (relOpText(op) == text) return op;
    return std::nullopt;
}

// Compares structure, not mathematical meaning: a + b and b + a are different trees.
bool sameTree(const NodePtr& a, const NodePtr& b) {
    // Settles shared subtrees without walking them, and also makes two null pointers equal.
    if (a == b) return true;
    if (!a || !b) return false;
    // Equal indexes guarantee that std::get below finds the same type and does not throw.
    if (a->kind.index() != b->kind.index()) return false;
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b->kind);
            if constexpr (std::is_same_v<T, NumNode>) {
                // NaN never equals itself under ==, so without the second test two separately
                // built NaN literals would differ.
                bool sameValue = x.value == y.value || (std::isnan(x.value) && std::isnan(y.value));
                // The base is part of the comparison, so equal values recorded with different
                // bases are not the same tree.
                return sameValue && x.base == y.base;
            } else if constexpr (std::is_same_v<T, IdentNode>) {
                return x.name == y.name;
            } else if constexpr (std::is_same_v<T, UnaryNode> || std::is_same_v<T, AbsNode> ||
                                 std::is_same_v<T, FactorialNode>) {
                return sameTree(x.arg, y.arg);
            } else if constexpr (std::is_same_v<T, BinaryNode> || std::is_same_v<T, RelNode>) {
                return x.op == y.op && sameTree(x.left, y.left) && sameTree(x.right, y.right);
            } else if constexpr (std::is_same_v<T, CallNode>) {
                // The primes are compared as well, which keeps f(x) and f'(x) apart.
                return x.name == y.name && x.primes == y.primes && sameList(x.args, y.args);
            } else if constexpr (std::is_same_v<T, ListNode> || std::is_same_v<T, TupleNode>) {
                return sameList(x.items, y.items);
            } else {
                static_assert(kAlwaysFalse<T>, "unhandled node kind");
            }
        },
        a->kind);
}

// Gives the operator to use when the two sides are swapped: 2 < x reads as x > 2. This is not
// negation, which would turn < into >=.
RelOp mirroredRelOp(RelOp op) {
    switch (op) {
    case RelOp::Lt: return RelOp::Gt;
    case RelOp::Gt: return RelOp::Lt;
    case RelOp::Le: return RelOp::Ge;
    case RelOp::Ge: return RelOp::Le;
    case RelOp::Eq:
    // Equality and inequality read the same from both sides.
    case RelOp::Ne: return op;
    }
    return op;
}

} // namespace engine
