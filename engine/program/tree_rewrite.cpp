/*
 * Replaces names in expression trees and answers yes-or-no questions about their contents. Each
 * function recurses over the node kinds, and rewriting never alters an existing node: a changed
 * branch is rebuilt through the factories, while an untouched one is returned as the same pointer.
 * That pointer identity is how a parent learns whether it must be rebuilt. A new node kind needs
 * handling in both visitors and in the chains of type tests below.
 */
#include "engine/program/tree_rewrite.h"

#include "engine/library/library_names.h"

namespace engine {

namespace {

// Sets changed as soon as one element comes back as a different pointer; the flag is never cleared
// here, so the caller starts it at false.
NodeList substituteAll(const NodeList& nodes, const std::map<std::string, NodePtr>& r, bool& changed) {
    NodeList out;
    out.reserve(nodes.size());
    for (const auto& n : nodes) {
        out.push_back(substitute(n, r));
        changed = changed || out.back() != n;
    }
    return out;
}

struct Substituter {
    const NodePtr& self;
    const std::map<std::string, NodePtr>& r;

    NodePtr operator()(const NumNode&) const { return self; }
    NodePtr operator()(const IdentNode& n) const {
        auto it = r.find(n.name);
        // The replacement is inserted as it is, not searched again, so swapping x and y in x - y
        // gives y - x rather than looping.
        return it == r.end() ? self : it->second;
    }
    NodePtr operator()(const UnaryNode& n) const {
        auto arg = substitute(n.arg, r);
        // Rebuilding through the factory also recomputes the height: x + 1 has height 2, and
        // becomes 3 when x is replaced by a * b.
        return arg == n.arg ? self : makeUnary(arg);
    }
    NodePtr operator()(const BinaryNode& n) const {
        auto a = substitute(n.left, r);
        auto b = substitute(n.right, r);
        return a == n.left && b == n.right ? self : makeBinary(n.op, a, b);
    }
    NodePtr operator()(const RelNode& n) const {
        auto a = substitute(n.left, r);
        auto b = substitute(n.right, r);
        return a == n.left && b == n.right ? self : makeRel(n.op, a, b);
    }
    NodePtr operator()(const CallNode& n) const {
        bool changed = false;
        auto args = substituteAll(n.args, r, changed);
        // Only arguments are rewritten. The call keeps its name and primes even if the map holds
        // an entry for that name.
        return changed ? makeCall(n.name, std::move(args), n.primes) : self;
    }
    NodePtr operator()(const ListNode& n) const {
        bool changed = false;
        auto items = substituteAll(n.items, r, changed);
        return changed ? makeList(std::move(items)) : self;
    }
    NodePtr operator()(const TupleNode& n) const {
        // Reads exactly two items, which is what makeTuple always builds.
        auto a = substitute(n.items[0], r);
        auto b = substitute(n.items[1], r);
        return a == n.items[0] && b == n.items[1] ? self : makeTuple(a, b);
    }
    NodePtr operator()(const AbsNode& n) const {
        auto arg = substitute(n.arg, r);
        return arg == n.arg ? self : makeAbs(arg);
    }
    NodePtr operator()(const FactorialNode& n) const {
        auto arg = substitute(n.arg, r);
        return arg == n.arg ? self : makeFactorial(arg);
    }
};

struct SymbolicFinder {
    bool operator()(const NumNode&) const { return false; }
    bool operator()(const IdentNode&) const { return false; }
    bool operator()(const UnaryNode& n) const { return holdsSymbolic(n.arg); }
    bool operator()(const BinaryNode& n) const { return holdsSymbolic(n.left) || holdsSymbolic(n.right); }
    bool operator()(const RelNode& n) const { return holdsSymbolic(n.left) || holdsSymbolic(n.right); }
    bool operator()(const CallNode& n) const {
        // Primes count whatever the name, so f'(x) is symbolic even though f itself is not such an
        // operation.
        if (n.primes > 0 || isSymbolicOperation(n.name)) return true;
        for (const auto& a : n.args)
            if (holdsSymbolic(a)) return true;
        return false;
    }
    bool operator()(const ListNode& n) const {
        for (const auto& a : n.items)
            if (holdsSymbolic(a)) return true;
        return false;
    }
    bool operator()(const TupleNode& n) const { return holdsSymbolic(n.items[0]) || holdsSymbolic(n.items[1]); }
    bool operator()(const AbsNode& n) const { return holdsSymbolic(n.arg); }
    bool operator()(const FactorialNode& n) const { return holdsSymbolic(n.arg); }
};

} // namespace

NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements) {
    // With nothing to replace, the walk is skipped and the same tree comes back.
    if (replacements.empty()) return tree;
    return std::visit(Substituter{tree, replacements}, tree->kind);
}

bool holdsSymbolic(const NodePtr& tree) { return std::visit(SymbolicFinder{}, tree->kind); }

// Goes by spelling alone: a variable bound inside a call, such as the counter of seq, counts as a
// mention too.
bool mentions(const NodePtr& tree, const std::string& name) {
    if (const auto* id = tree->as<IdentNode>()) return id->name == name;
    if (const auto* c = tree->as<CallNode>()) {
        if (c->name == name) return true;
        for (const auto& a : c->args)
            if (mentions(a, name)) return true;
        return false;
    }
    if (const auto* u = tree->as<UnaryNode>()) return mentions(u->arg, name);
    if (const auto* a = tree->as<AbsNode>()) return mentions(a->arg, name);
    if (const auto* f = tree->as<FactorialNode>()) return mentions(f->arg, name);
    if (const auto* b = tree->as<BinaryNode>()) return mentions(b->left, name) || mentions(b->right, name);
    if (const auto* r = tree->as<RelNode>()) return mentions(r->left, name) || mentions(r->right, name);
    // Lists and tuples share one loop; for a number literal items stays null and the answer is
    // false.
    const NodeList* items = nullptr;
    if (const auto* l = tree->as<ListNode>()) items = &l->items;
    if (const auto* t = tree->as<TupleNode>()) items = &t->items;
    if (items)
        for (const auto& item : *items)
            if (mentions(item, name)) return true;
    return false;
}

// Works on the shape of the tree without evaluating it: 2 * pi / 3 and sqrt(2) / 2 pass, but 1 + 2
// fails because sums are not accepted, even of two literals.
bool isPlainNumber(const NodePtr& tree) {
    if (tree->is<NumNode>()) return true;
    if (const auto* id = tree->as<IdentNode>()) return id->name == "pi";
    if (const auto* u = tree->as<UnaryNode>()) return isPlainNumber(u->arg);
    if (const auto* b = tree->as<BinaryNode>())
        return (b->op == BinaryOp::Mul || b->op == BinaryOp::Div) && isPlainNumber(b->left) && isPlainNumber(b->right);
    if (const auto* c = tree->as<CallNode>())
        return c->name == "sqrt" && c->primes == 0 && c->args.size() == 1 && isPlainNumber(c->args[0]);
    return false;
}

} // namespace engine
