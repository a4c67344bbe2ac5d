#include "engine/program/tree_rewrite.h"

#include "engine/library/library_names.h"
#include "engine/support/visit.h"
#include "engine/syntax/node_children.h"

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
        NodePtr out = node;
        if (const auto* id = node->as<IdentNode>()) {
            if (auto it = r.find(id->name); it != r.end()) out = it->second;
        } else {
            // A call's name is not an ident: f(x) with f replaced keeps its name.
            out = mapChildren(node, [this](const NodePtr& child) { return (*this)(child); });
        }
        done.emplace(node.get(), out);
        return out;
    }
};

} // namespace

NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements,
                   std::size_t& work) {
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

bool holdsSymbolic(const NodePtr& tree) {
    const auto* call = tree->as<CallNode>();
    if (call && (call->primes > 0 || isSymbolicOperation(call->name))) return true;
    return anyChild(*tree, [](const NodePtr& child) { return holdsSymbolic(child); });
}

bool mentions(const NodePtr& tree, const std::string& name) {
    if (const auto* id = tree->as<IdentNode>()) return id->name == name;
    if (const auto* c = tree->as<CallNode>(); c && c->name == name) return true;
    return anyChild(*tree, [&](const NodePtr& child) { return mentions(child, name); });
}

bool isPlainNumber(const NodePtr& tree) {
    return visitKinds(
        tree->kind, [](const NumNode&) { return true; }, [](const IdentNode& n) { return n.name == "pi"; },
        [](const UnaryNode& n) { return isPlainNumber(n.arg); },
        [](const BinaryNode& n) {
            bool scaling = n.op == BinaryOp::Mul || n.op == BinaryOp::Div;
            return scaling && isPlainNumber(n.left) && isPlainNumber(n.right);
        },
        [](const CallNode& n) {
            return n.name == "sqrt" && n.primes == 0 && n.args.size() == 1 && isPlainNumber(n.args[0]);
        },
        // Not a coordinate a drag could rewrite.
        onKinds<RelNode, ListNode, TupleNode, AbsNode, FactorialNode>([](const auto&) { return false; }));
}

} // namespace engine
