// One parsed line of the math language.
#pragma once

#include "engine/syntax/node.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct EmptyStatement {};
struct ExprStatement {
    NodePtr expr;
};
struct RelationStatement {
    RelOp op;
    NodePtr left, right;
};
struct DefineStatement {
    bool isMutable = true; // true for let, false for const
    std::string name;
    std::optional<std::vector<std::string>> params; // absent for a value, a list (maybe empty) for a function
    NodePtr body;
};

enum class StatementKind { Empty, Expr, Relation, Define };

struct Statement {
    std::variant<EmptyStatement, ExprStatement, RelationStatement, DefineStatement> body;
    // Present only when the line ends in a restriction in braces: rel nodes
    // that must all hold (a chain a < x < b gives two, sharing the middle).
    std::optional<NodeList> restriction;

    StatementKind kind() const { return static_cast<StatementKind>(body.index()); }
    template <class T> const T* as() const { return std::get_if<T>(&body); }
};

const char* statementKindText(StatementKind kind); // "empty", "expr", "relation", "define"

} // namespace engine
