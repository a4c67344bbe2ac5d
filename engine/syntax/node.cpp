// Node factories keep each node's height right, so the parser can bound the
// depth of every later recursive walk by looking at the root alone.
#include "engine/syntax/node.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An absent child counts as 0, the same as having no child at all.
int heightOf(const NodePtr& child) { return child ? child->height : 0; }

// An empty list gives 0, so a call without arguments or an empty list node gets height 1, like a
// leaf.
int heightOf(const NodeList& children) {
    int h = 0;
    for (const NodePtr& c : children) h = std::max(h, heightOf(c));
    return h;
}

// The caller works out childHeight from the children beforehand, because by now they have been
// moved into kind. For (a + b) * c the children have heights 2 and 1, so the product gets 1 + 2 =
// 3.
NodePtr make(NodeKind kind, int childHeight) {
    auto node = std::make_shared<Node>();
    node->kind = std::move(kind);
    node->height = 1 + childHeight;
    return node;
}

bool sameList(const NodeList& a, const NodeList& b) {
    // Equal sizes are settled first, so that the loop can index b by a's positions. Order matters:
    // [1, 2] and [2, 1] differ.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameTree(a[i], b[i])) return false;
    return true;
}

} // namespace

std::string_view Node::typeName() const {
    return visitKinds(
        kind, [](const NumNode&) -> std::string_view { return "num"; },
        [](const IdentNode&) -> std::string_view { return "ident"; },
        [](const UnaryNode&) -> std::string_view { return "unary"; },
        [](const BinaryNode&) -> std::string_view { return "binary"; },
        [](const RelNode&) -> std::string_view { return "rel"; },
        [](const CallNode&) -> std::string_view { return "call"; },
        [](const ListNode&) -> std::string_view { return "list"; },
        [](const TupleNode&) -> std::string_view { return "tuple"; },
        [](const AbsNode&) -> std::string_view { return "abs"; },
        [](const FactorialNode&) -> std::string_view { return "factorial"; });
}

NodePtr makeNum(double value, std::optional<int> base) { return make(NumNode{value, base}, 0); }

NodePtr makeIdent(std::string name) { return make(IdentNode{std::move(name)}, 0); }

NodePtr makeUnary(NodePtr arg) {
    // The height must be read before the move: a moved-from pointer is null and would count as 0,
    // making a deep tree look like a leaf. The other factories with children keep the same order.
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
    int h = heightOf(args);
    return make(CallNode{std::move(name), std::move(args), primes}, h);
}

NodePtr makeList(NodeList items) {
    int h = heightOf(items);
    return make(ListNode{std::move(items)}, h);
}

NodePtr makeTuple(NodePtr x, NodePtr y) {
    int h = std::max(heightOf(x), heightOf(y));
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
    // Reached only by a value outside the named operators, since each of those returns above.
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

std::optional<BinaryOp> binaryOpFromText(std::string_view text) {
    // Searches by way of binaryOpText, so both directions share one spelling. An operator missing
    // from this list would have a text but could not be read back from it.
    for (BinaryOp op : {BinaryOp::Add, BinaryOp::Sub, BinaryOp::Mul, BinaryOp::Div, BinaryOp::Pow})
        if (binaryOpText(op) == text) return op;
    return std::nullopt;
}

// Gives nullopt for a text that is no relation, which lets the parser use it both as a test and as
// a conversion.
std::optional<RelOp> relOpFromText(std::string_view text) {
    for (RelOp op : {RelOp::Eq, RelOp::Lt, RelOp::Gt, RelOp::Le, RelOp::Ge, RelOp::Ne})
        if (relOpText(op) == text) return op;
    return std::nullopt;
}

bool sameTree(const NodePtr& a, const NodePtr& b) {
    // The same pointer means the same tree, so shared subtrees are not walked; this also settles
    // two null pointers.
    if (a == b) return true;
    if (!a || !b) return false;
    // Must come before the visit: std::get in the helper below throws when b holds a different
    // alternative.
    if (a->kind.index() != b->kind.index()) return false;
    // The kinds are equal, so b holds the same alternative as x.
    auto other = [&b](const auto& x) -> const auto& { return std::get<std::decay_t<decltype(x)>>(b->kind); };
    return visitKinds(
        a->kind,
        [&](const NumNode& x) {
            const NumNode& y = other(x);
            // NaN is unequal to itself, so two NaN literals need their own test to count as the
            // same.
            bool sameValue = x.value == y.value || (std::isnan(x.value) && std::isnan(y.value));
            // The written base counts too: 0x10 and 16 have equal values but are different trees.
            return sameValue && x.base == y.base;
        },
        [&](const IdentNode& x) { return x.name == other(x).name; },
        onKinds<UnaryNode, AbsNode, FactorialNode>(
            [&](const auto& x) { return sameTree(x.arg, other(x).arg); }),
        onKinds<BinaryNode, RelNode>([&](const auto& x) {
            const auto& y = other(x);
            // Operands are compared side by side, so a + b and b + a are not the same tree.
            return x.op == y.op && sameTree(x.left, y.left) && sameTree(x.right, y.right);
        }),
        [&](const CallNode& x) {
            const CallNode& y = other(x);
            return x.name == y.name && x.primes == y.primes && sameList(x.args, y.args);
        },
        onKinds<ListNode, TupleNode>([&](const auto& x) { return sameList(x.items, other(x).items); }));
}

RelOp mirroredRelOp(RelOp op) {
    switch (op) {
    case RelOp::Lt: return RelOp::Gt;
    case RelOp::Gt: return RelOp::Lt;
    case RelOp::Le: return RelOp::Ge;
    case RelOp::Ge: return RelOp::Le;
    // Equality and inequality read the same from both sides.
    case RelOp::Eq:
    case RelOp::Ne: return op;
    }
    return op;
}

} // namespace engine
