/*
 * Turns each line status into the fixed lowercase word used when it is shown or printed.
 */
#include "engine/program/line_result.h"

namespace engine {

std::string_view lineStatusText(LineStatus status) {
    switch (status) {
    case LineStatus::Empty: return "empty";
    case LineStatus::Error: return "error";
    case LineStatus::Pending: return "pending";
    case LineStatus::Value: return "value";
    case LineStatus::Function: return "function";
    case LineStatus::Symbolic: return "symbolic";
    case LineStatus::Relation: return "relation";
    case LineStatus::Curve: return "curve";
    case LineStatus::Equation: return "equation";
    case LineStatus::Solved: return "solved";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "empty";
}

} // namespace engine
