// Stored words of the statement kinds.
#include "engine/syntax/statement.h"

namespace engine {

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
