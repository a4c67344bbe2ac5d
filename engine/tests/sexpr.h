// Compact S-expression renderings of trees and statements, so syntax tests
// can state a whole parse on one line: (* 2 x), (call f' x), (let f (x) x).
#pragma once

#include "engine/syntax/node.h"
#include "engine/syntax/statement.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace engine::test {

// NaN fails the whole-number check, as it equals nothing, and goes through the shortest form.
inline std::string sexprNumber(double v) {
    // Handled first, because to_chars would write "inf", which looks just like an identifier of
    // that name.
    if (std::isinf(v)) return v < 0 ? "-#inf" : "#inf";
    char buf[64];
    // Whole numbers in full (100000, not 1e+05); others in their shortest form.
    bool whole = v == std::trunc(v) && std::fabs(v) < 1e15;
    // The bound of 1e15 also keeps the fixed form within the buffer: at most 15 digits and a sign,
    // where 1e300 would need 301 digits.
    auto res = whole ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                     : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
    return std::string(buf, res.ptr);
}

// Declared ahead because sexprJoin and sexpr call each other.
inline std::string sexpr(const NodePtr& node);

// Puts a space before each item, so callers add none and an empty list prints as "(list)".
inline std::string sexprJoin(const NodeList& nodes) {
    std::string out;
    for (const NodePtr& n : nodes) out += " " + sexpr(n);
    return out;
}

inline std::string sexpr(const NodePtr& node) {
    if (!node) return "<null>";
    return std::visit(
        [](const auto& k) -> std::string {
            using T = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<T, NumNode>) {
                // The base follows the value after a "#": 255 written in base 16 prints as 255#16.
                std::string text = sexprNumber(k.value);
                return k.base ? text + "#" + std::to_string(*k.base) : text;
            } else if constexpr (std::is_same_v<T, IdentNode>) {
                return k.name;
            } else if constexpr (std::is_same_v<T, UnaryNode>) {
                return "(- " + sexpr(k.arg) + ")";
            } else if constexpr (std::is_same_v<T, BinaryNode>) {
                return "(" + std::string(binaryOpText(k.op)) + " " + sexpr(k.left) + " " + sexpr(k.right) +
                       ")";
            } else if constexpr (std::is_same_v<T, RelNode>) {
                return "(" + std::string(relOpText(k.op)) + " " + sexpr(k.left) + " " + sexpr(k.right) + ")";
            } else if constexpr (std::is_same_v<T, CallNode>) {
                // The parser's own call names read as forms of their own.
                bool own = k.primes == 0 && (k.name == "piecewise" || k.name == "and" || k.name == "or" ||
                                             k.name == "degrees");
                // The name alone decides, so a typed piecewise(...) prints like the brace form.
                // With primes it is an ordinary call: f with two primes prints as (call f'' x).
                std::string head =
                    own ? k.name : "call " + k.name + std::string(static_cast<std::size_t>(k.primes), '\'');
                return "(" + head + sexprJoin(k.args) + ")";
            } else if constexpr (std::is_same_v<T, ListNode>) {
                return "(list" + sexprJoin(k.items) + ")";
            } else if constexpr (std::is_same_v<T, TupleNode>) {
                return "(tuple" + sexprJoin(k.items) + ")";
            } else if constexpr (std::is_same_v<T, AbsNode>) {
                return "(abs " + sexpr(k.arg) + ")";
            } else {
                // A new node kind stops the build here instead of being printed as a factorial.
                static_assert(std::is_same_v<T, FactorialNode>);
                return "(! " + sexpr(k.arg) + ")";
            }
        },
        node->kind);
}

// empty | TREE | (expr TREE (where ...)) | (relation OP L R [(where ...)])
// | (let NAME [(PARAMS)] BODY [(where ...)]) with const for const.
inline std::string sexpr(const Statement& s) {
    // Holds its own leading space and stays empty without a restriction, so each form below can
    // append it as it is.
    std::string where;
    if (s.restriction) where = " (where" + sexprJoin(*s.restriction) + ")";
    switch (s.kind()) {
    case StatementKind::Empty: return "empty";
    case StatementKind::Expr: {
        const auto& e = *s.as<ExprStatement>();
        // Without a restriction the bare tree is printed, the same text as for the expression on
        // its own.
        return where.empty() ? sexpr(e.expr) : "(expr " + sexpr(e.expr) + where + ")";
    }
    case StatementKind::Relation: {
        const auto& r = *s.as<RelationStatement>();
        return "(relation " + std::string(relOpText(r.op)) + " " + sexpr(r.left) + " " + sexpr(r.right) +
               where + ")";
    }
    case StatementKind::Define: {
        const auto& d = *s.as<DefineStatement>();
        std::string out = std::string(d.isMutable ? "(let " : "(const ") + d.name;
        // Tests whether there is a parameter list, not whether it has entries: an empty one would
        // print as "()" and so differ from a plain variable.
        if (d.params) {
            out += " (";
            for (std::size_t i = 0; i < d.params->size(); ++i) out += (i ? " " : "") + (*d.params)[i];
            out += ")";
        }
        return out + " " + sexpr(d.body) + where + ")";
    }
    }
    return "?";
}

} // namespace engine::test
