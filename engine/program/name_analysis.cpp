/*
 * Walks a syntax tree once and collects two things: the line-defined names it depends on, and the
 * names nothing accounts for. Two pieces of context travel down the recursion: the names bound at
 * that point, and a flag that silences undefined names without stopping references from being
 * recorded. Calls that bind variables or take a function by name get their own handling, and other
 * names are settled by trying to split them into known parts.
 */
#include "engine/program/name_analysis.h"

#include "engine/eval/name_lookup.h"
#include "engine/library/library_names.h"
#include "engine/support/visit.h"
#include "engine/syntax/node_children.h"

#include <algorithm>

namespace engine {

namespace {

class Analyser {
public:
    Analyser(const NameScope& scope, NameUse& out) : m_scope(scope), m_out(out) {}

    void walk(const NodePtr& node, const std::set<std::string>& bound, bool suppress) {
        visitKinds(
            node->kind, [](const NumNode&) {}, [&](const IdentNode& n) { readName(n.name, bound, suppress); },
            [&](const CallNode& n) { visit(n, bound, suppress); },
            [&](const BinaryNode& n) {
                walk(n.left, bound, suppress);
                // The T of A^T is the transpose, not a name, while nothing defines T.
                const auto* t = n.right->as<IdentNode>();
                // Only the exponent is skipped, so A is still read; once T is bound or defined by
                // a line, A^T is an ordinary power and T is read too.
                if (n.op == BinaryOp::Pow && t && t->name == "T" && !known("T", bound)) return;
                walk(n.right, bound, suppress);
            },
            onKinds<UnaryNode, RelNode, ListNode, TupleNode, AbsNode, FactorialNode>([&](const auto&) {
                forEachChild(*node, [&](const NodePtr& child) { walk(child, bound, suppress); });
            }));
    }

private:
    const NameScope& m_scope;
    NameUse& m_out;

    void reference(const std::string& name) {
        // The linear search keeps first-use order without repeats: b + a + b gives b, a.
        if (std::find(m_out.references.begin(), m_out.references.end(), name) == m_out.references.end())
            m_out.references.push_back(name);
    }

    bool known(const std::string& name, const std::set<std::string>& bound) const {
        return bound.count(name) || m_scope.definedByLine(name) || isConstantName(name);
    }

    void readName(const std::string& name, const std::set<std::string>& bound, bool suppress) {
        auto parts = splitName(name, [&](const std::string& n) { return known(n, bound); });
        if (!parts) {
            // A bare function name isn't undefined, even though it can't be read as a value.
            if (!suppress && !m_scope.isFunction(name)) m_out.undefined.insert(name);
            return;
        }
        // Bound names hide line definitions of the same name, so they create no dependency.
        for (const auto& part : *parts)
            if (!bound.count(part) && !isConstantName(part)) reference(part);
    }

    void visit(const CallNode& n, const std::set<std::string>& bound, bool suppress) {
        const std::string& name = n.name;
        bool userDefined = m_scope.definedByLine(name);
        if (isSymbolicOperation(name)) {
            // Free symbols are allowed here, but defined names inside still count as references.
            for (const auto& a : n.args) walk(a, bound, true);
            return;
        }
        if (name == "seq" && !userDefined) {
            const auto* var = n.args.size() >= 2 ? n.args[1]->as<IdentNode>() : nullptr;
            if (!var) {
                for (const auto& a : n.args) walk(a, bound, true);
                return;
            }
            // The variable is bound in the first argument only: in seq(k^2, k, 1, n), k is local
            // to k^2, while n is looked up outside.
            std::set<std::string> inner = bound;
            inner.insert(var->name);
            walk(n.args[0], inner, suppress);
            for (size_t k = 2; k < n.args.size(); ++k) walk(n.args[k], bound, suppress);
            return;
        }
        if ((name == "slopefield" || name == "vectorfield") && !userDefined) {
            std::set<std::string> inner = bound;
            inner.insert("x");
            inner.insert("y");
            for (const auto& a : n.args) walk(a, inner, suppress);
            return;
        }
        if ((name == "iterate" || name == "cobweb") && !userDefined) {
            for (size_t k = 0; k < n.args.size(); ++k) {
                // A bare name in first position is a function to apply, so it bypasses the
                // splitting in readName.
                const auto* f = k == 0 ? n.args[0]->as<IdentNode>() : nullptr;
                if (!f) {
                    walk(n.args[k], bound, suppress);
                } else if (m_scope.definedByLine(f->name)) {
                    reference(f->name);
                } else if (!m_scope.isFunction(f->name) && !bound.count(f->name) && !suppress) {
                    m_out.undefined.insert(f->name);
                }
            }
            return;
        }
        for (const auto& a : n.args) walk(a, bound, suppress);
        if (bound.count(name)) return;
        if (m_scope.isFunction(name)) {
            if (userDefined) reference(name);
            return;
        }
        // The name isn't a function, so it is read like a plain identifier: with a = 2, a(x + 1)
        // references a.
        readName(name, bound, suppress);
    }
};

} // namespace

NameUse analyseNames(const NodePtr& tree, const std::set<std::string>& bound, const NameScope& scope) {
    NameUse out;
    Analyser(scope, out).walk(tree, bound, false);
    return out;
}

} // namespace engine
