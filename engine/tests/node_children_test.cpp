// The child helpers of the tree: every kind's children are reached in order,
// rebuilt nodes keep their own fields, and unchanged subtrees stay shared.
#include "engine/syntax/node_children.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/statement.h"
#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Relations are whole lines to the parser; the other kinds are expressions.
NodePtr treeOf(const char* text) {
    Statement st = parseStatement(text);
    if (const auto* rel = st.as<RelationStatement>()) return makeRel(rel->op, rel->left, rel->right);
    return st.as<ExprStatement>()->expr;
}

// One tree of each kind, with the texts of its direct children in order.
struct KindRow {
    const char* text;
    std::vector<std::string> children;
};
const KindRow kKinds[] = {
    {"3", {}},
    {"x", {}},
    {"-(a + b)", {"a + b"}},
    {"a - b^2", {"a", "b^2"}},
    {"a <= b + 1", {"a", "b + 1"}},
    {"f'(x, y + 1)", {"x", "y + 1"}},
    {"[1, a, b*c]", {"1", "a", "b*c"}},
    {"(a, b + 1)", {"a", "b + 1"}},
    {"|a - b|", {"a - b"}},
    {"(a + 1)!", {"a + 1"}},
};

TEST(NodeChildren, ForEachChildReachesEveryChildOfEveryKindInOrder) {
    for (const auto& row : kKinds) {
        SCOPED_TRACE(row.text);
        NodePtr tree = treeOf(row.text);
        std::vector<std::string> seen;
        forEachChild(*tree, [&](const NodePtr& c) { seen.push_back(treeToText(c)); });
        EXPECT_EQ(seen, row.children);
    }
}

TEST(NodeChildren, AnyChildAsksEachChildAndStopsAtTheFirstYes) {
    for (const auto& row : kKinds) {
        SCOPED_TRACE(row.text);
        NodePtr tree = treeOf(row.text);
        int asked = 0;
        EXPECT_FALSE(anyChild(*tree, [&](const NodePtr&) { return ++asked, false; }));
        EXPECT_EQ(asked, static_cast<int>(row.children.size()));
        asked = 0;
        EXPECT_EQ(anyChild(*tree, [&](const NodePtr&) { return ++asked, true; }), !row.children.empty());
        EXPECT_EQ(asked, row.children.empty() ? 0 : 1);
    }
}

TEST(NodeChildren, MapChildrenReturnsTheSameNodeWhenNoChildChanges) {
    for (const auto& row : kKinds) {
        SCOPED_TRACE(row.text);
        NodePtr tree = treeOf(row.text);
        EXPECT_EQ(mapChildren(tree, [](const NodePtr& c) { return c; }), tree);
    }
}

// Replacing the ident b by q one level down rebuilds the node with its own
// operator, name and primes, and shares the children that did not change.
TEST(NodeChildren, MapChildrenRebuildsTheNodeAndSharesUntouchedChildren) {
    struct Row {
        const char* text;
        const char* mapped;
    };
    const Row rows[] = {
        {"-b", "-q"},
        {"a - b", "a - q"},
        {"a <= b", "a <= q"},
        {"f''(a, b)", "f''(a, q)"},
        {"[a, b, 1]", "[a, q, 1]"},
        {"(a, b)", "(a, q)"},
        {"|b|", "|q|"},
        {"b!", "q!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        NodePtr tree = treeOf(row.text);
        std::vector<NodePtr> before;
        forEachChild(*tree, [&](const NodePtr& c) { before.push_back(c); });
        NodePtr mapped = mapChildren(tree, [](const NodePtr& c) {
            const auto* id = c->as<IdentNode>();
            return id && id->name == "b" ? makeIdent("q") : c;
        });
        ASSERT_NE(mapped, tree);
        EXPECT_EQ(treeToText(mapped), row.mapped);
        EXPECT_EQ(mapped->height, tree->height);
        std::vector<NodePtr> after;
        forEachChild(*mapped, [&](const NodePtr& c) { after.push_back(c); });
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            if (treeToText(before[i]) != "b") {
                EXPECT_EQ(after[i], before[i]) << "child " << i;
            }
    }
}

} // namespace
} // namespace engine
