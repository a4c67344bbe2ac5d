/*
 * Answers read-only questions about a syntax tree by testing each node's concrete type; the
 * variable search and the numeric reading recurse, the other two look at the root alone.
 */
#include "cas/steps/tree_helpers.h"

#include "engine/support/visit.h"
#include "engine/syntax/node_children.h"

namespace cas::steps {

using namespace engine;

bool containsVar(const NodePtr& tree, std::string_view var) {
    if (const auto* ident = tree->as<IdentNode>()) return ident->name == var;
    return anyChild(*tree, [&](const NodePtr& child) { return containsVar(child, var); });
}

// A doubled negation of 3 gives 3, while 2 + 3 gives nothing, since sums are not folded.
std::optional<double> numericValue(const NodePtr& tree) {
    if (const auto* num = tree->as<NumNode>()) return num->value;
    if (const auto* u = tree->as<UnaryNode>()) {
        if (auto v = numericValue(u->arg)) return -*v;
    }
    return std::nullopt;
}

// The result points into the tree and lasts no longer than that node.
const BinaryNode* asBinary(const NodePtr& tree, BinaryOp op) {
    const auto* b = tree->as<BinaryNode>();
    return b && b->op == op ? b : nullptr;
}

bool isName(const NodePtr& tree, std::string_view n) {
    const auto* ident = tree->as<IdentNode>();
    return ident && ident->name == n;
}

} // namespace cas::steps
