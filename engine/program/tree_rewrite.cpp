#include "engine/program/tree_rewrite.h"

#include "engine/library/library_names.h"
#include "engine/support/visit.h"
#include "engine/syntax/node_children.h"

namespace engine {

NodePtr substitute(const NodePtr& tree, const std::map<std::string, NodePtr>& replacements) {
    if (replacements.empty()) return tree;
    if (const auto* id = tree->as<IdentNode>()) {
        auto it = replacements.find(id->name);
        return it == replacements.end() ? tree : it->second;
    }
    // A call's name is not an ident: f(x) with f replaced keeps its name.
    return mapChildren(tree, [&](const NodePtr& child) { return substitute(child, replacements); });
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
