// The direct children of a tree node, written once: walks that treat every
// child alike (rewrites, inlining, expansion, searches) use these instead of
// listing the node kinds again, so a new kind is handled in one place.
#pragma once

#include "engine/support/visit.h"
#include "engine/syntax/node.h"

#include <utility>

namespace engine {

// Calls f(const NodePtr&) on each direct child, left to right.
template <class F> void forEachChild(const Node& node, F&& f) {
    visitKinds(
        node.kind, [](const NumNode&) {}, [](const IdentNode&) {},
        onKinds<UnaryNode, AbsNode, FactorialNode>([&](const auto& n) { f(n.arg); }),
        onKinds<BinaryNode, RelNode>([&](const auto& n) {
            f(n.left);
            f(n.right);
        }),
        [&](const CallNode& n) {
            for (const NodePtr& a : n.args) f(a);
        },
        onKinds<ListNode, TupleNode>([&](const auto& n) {
            for (const NodePtr& item : n.items) f(item);
        }));
}

// Whether pred(const NodePtr&) holds for some direct child; stops at the first.
template <class P> bool anyChild(const Node& node, P&& pred) {
    auto anyOf = [&](const NodeList& list) {
        for (const NodePtr& c : list)
            if (pred(c)) return true;
        return false;
    };
    return visitKinds(
        node.kind, [](const NumNode&) { return false; }, [](const IdentNode&) { return false; },
        onKinds<UnaryNode, AbsNode, FactorialNode>([&](const auto& n) -> bool { return pred(n.arg); }),
        onKinds<BinaryNode, RelNode>([&](const auto& n) -> bool { return pred(n.left) || pred(n.right); }),
        [&](const CallNode& n) { return anyOf(n.args); },
        onKinds<ListNode, TupleNode>([&](const auto& n) { return anyOf(n.items); }));
}

// The node with each direct child replaced by f(child) (a NodePtr), its own
// fields kept. When every child comes back as the same pointer the node itself
// is returned, so unchanged subtrees stay shared.
template <class F> NodePtr mapChildren(const NodePtr& node, F&& f) {
    auto mapList = [&](const NodeList& list, bool& changed) {
        NodeList out;
        out.reserve(list.size());
        for (const NodePtr& c : list) {
            out.push_back(f(c));
            changed = changed || out.back() != c;
        }
        return out;
    };
    auto one = [&](const NodePtr& arg, auto make) -> NodePtr {
        NodePtr a = f(arg);
        return a == arg ? node : make(std::move(a));
    };
    auto two = [&](const NodePtr& left, const NodePtr& right, auto make) -> NodePtr {
        NodePtr l = f(left);
        NodePtr r = f(right);
        return l == left && r == right ? node : make(std::move(l), std::move(r));
    };
    return visitKinds(
        node->kind, [&](const NumNode&) { return node; }, [&](const IdentNode&) { return node; },
        [&](const UnaryNode& n) { return one(n.arg, [](NodePtr a) { return makeUnary(std::move(a)); }); },
        [&](const AbsNode& n) { return one(n.arg, [](NodePtr a) { return makeAbs(std::move(a)); }); },
        [&](const FactorialNode& n) {
            return one(n.arg, [](NodePtr a) { return makeFactorial(std::move(a)); });
        },
        [&](const BinaryNode& n) {
            return two(n.left, n.right,
                       [&](NodePtr l, NodePtr r) { return makeBinary(n.op, std::move(l), std::move(r)); });
        },
        [&](const RelNode& n) {
            return two(n.left, n.right,
                       [&](NodePtr l, NodePtr r) { return makeRel(n.op, std::move(l), std::move(r)); });
        },
        [&](const TupleNode& n) {
            return two(n.items[0], n.items[1],
                       [](NodePtr x, NodePtr y) { return makeTuple(std::move(x), std::move(y)); });
        },
        [&](const CallNode& n) {
            bool changed = false;
            NodeList args = mapList(n.args, changed);
            return changed ? makeCall(n.name, std::move(args), n.primes) : node;
        },
        [&](const ListNode& n) {
            bool changed = false;
            NodeList items = mapList(n.items, changed);
            return changed ? makeList(std::move(items)) : node;
        });
}

} // namespace engine
