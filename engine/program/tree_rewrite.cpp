#include "engine/program/tree_rewrite.h"

#include "engine/library/library_names.h"

#include <unordered_map>

namespace engine {

namespace {

// Remembers each node it rewrote, so a shared subtree is rewritten once: a
// body inlined into itself twice over stays a graph of shared nodes instead
// of a tree that doubles with every level.
struct Substituter {
    const std::map<std::string, NodePtr>& r;
    std::unordered_map<const Node*, NodePtr> done;

    NodePtr operator()(const NodePtr& node) {
        if (auto it = done.find(node.get()); it != done.end()) return it->second;
        NodePtr out = std::visit([&](const auto& n) { return rewrite(node, n); }, node->kind);
        done.emplace(node.get(), out);
        return out;
    }

    NodeList all(const NodeList& nodes, bool& changed) {
        NodeList out;
        out.reserve(nodes.size());
        for (const auto& n : nodes) {
            out.push_back((*this)(n));
            changed = changed || out.back() != n;
        }
        return out;
    }

    NodePtr rewrite(const NodePtr& self, const NumNode&) { return self; }
    NodePtr rewrite(const NodePtr& self, const IdentNode& n) {
        auto it = r.find(n.name);
        return it == r.end() ? self : it->second;
    }
    NodePtr rewrite(const NodePtr& self, const UnaryNode& n) {
        auto arg = (*this)(n.arg);
        return arg == n.arg ? self : makeUnary(arg);
    }
    NodePtr rewrite(const NodePtr& self, const BinaryNode& n) {
        auto a = (*this)(n.left);
        auto b = (*this)(n.right);
        return a == n.left && b == n.right ? self : makeBinary(n.op, a, b);
    }
    NodePtr rewrite(const NodePtr& self, const RelNode& n) {
        auto a = (*this)(n.left);
        auto b = (*this)(n.right);
        return a == n.left && b == n.right ? self : makeRel(n.op, a, b);
    }
    NodePtr rewrite(const NodePtr& self, const CallNode& n) {
        bool changed = false;
        auto args = all(n.args, changed);
        return changed ? makeCall(n.name, std::move(args), n.primes) : self;
    }
    NodePtr rewrite(const NodePtr& self, const ListNode& n) {
        bool changed = false;
        auto items = all(n.items, changed);
        return changed ? makeList(std::move(items)) : self;
    }
    NodePtr rewrite(const NodePtr& self, const TupleNode& n) {
        auto a = (*this)(n.items[0]);
        auto b = (*this)(n.items[1]);
        return a == n.items[0] && b == n.items[1] ? self : makeTuple(a, b);
    }
    NodePtr rewrite(const NodePtr& self, const AbsNode& n) {
        auto arg = (*this)(n.arg);
        return arg == n.arg ? self : makeAbs(arg);
    }
    NodePtr rewrite(const NodePtr& self, const FactorialNode& n) {
        auto arg = (*this)(n.arg);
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

NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements, std::size_t& work) {
    if (replacements.empty()) return tree;
    Substituter substituter{replacements, {}};
    NodePtr out = substituter(tree);
    work += substituter.done.size();
    return out;
}

NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements) {
    std::size_t work = 0;
    return substitute(tree, replacements, work);
}

bool holdsSymbolic(const NodePtr& tree) { return std::visit(SymbolicFinder{}, tree->kind); }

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
    const NodeList* items = nullptr;
    if (const auto* l = tree->as<ListNode>()) items = &l->items;
    if (const auto* t = tree->as<TupleNode>()) items = &t->items;
    if (items)
        for (const auto& item : *items)
            if (mentions(item, name)) return true;
    return false;
}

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
