/*
 * Classifies names by searching the fixed sets and asking the function tables, keeping no state of
 * its own. The two combined tests join the same lookups with short-circuit "or", and a lookup
 * counts by whether it finds something, not by the value found.
 */
#include "engine/library/library_names.h"

#include "engine/library/function_table.h"
#include "engine/library/scalar_library.h"

#include <algorithm>

namespace engine {

namespace {
template <class Names> bool contains(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

bool isConstantName(std::string_view name) { return contains(kConstantNames, name); }
bool isSymbolicOperation(std::string_view name) { return contains(kSymbolicOperations, name); }
bool isSpecialForm(std::string_view name) { return contains(kSpecialForms, name); }

// Reads the digits after the prefix as a decimal number, so log_16 gives 1 and then 1·10 + 6 = 16.
// A bare "log_" or a non-digit, as in log_2x, gives nothing.
std::optional<double> logBase(std::string_view name) {
    constexpr std::string_view prefix = "log_";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
    double base = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        base = base * 10 + (c - '0');
    }
    return base;
}

bool isReservedName(std::string_view name) {
    return isConstantName(name) || findScalarFunction(name) || findMatrixFunction(name) || logBase(name) ||
           isSymbolicOperation(name);
}

bool isLibraryFunction(std::string_view name) {
    return findScalarFunction(name) || findMatrixFunction(name) || findGeometryFunction(name) ||
           findStatisticsFunction(name) || logBase(name) || isSpecialForm(name) || isSymbolicOperation(name);
}

} // namespace engine
