// Stored words of the statement kinds.
#include "engine/syntax/statement.h"

#include "engine/support/visit.h"

namespace engine {

// kind() is the index of the body: the enum names every alternative, in order.
using StatementBody = decltype(Statement::body);
static_assert(kKindNames<StatementBody, StatementKind::Empty, EmptyStatement> &&
              kKindNames<StatementBody, StatementKind::Expr, ExprStatement> &&
              kKindNames<StatementBody, StatementKind::Relation, RelationStatement> &&
              kKindNames<StatementBody, StatementKind::Define, DefineStatement> &&
              kLastKind<StatementBody, StatementKind::Define>);

const char* statementKindText(StatementKind kind) {
    switch (kind) {
    case StatementKind::Empty: return "empty";
    case StatementKind::Expr: return "expr";
    case StatementKind::Relation: return "relation";
    case StatementKind::Define: return "define";
    }
    return "empty";
}

} // namespace engine
