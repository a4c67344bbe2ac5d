// Name sets of the language: constants, symbolic operations, special forms,
// log_B names and the reserved names no line may define.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

inline constexpr std::array<std::string_view, 5> kConstantNames = {"pi", "tau", "e", "i", "inf"};

inline constexpr std::array<std::string_view, 10> kSymbolicOperations = {
    "diff", "integrate", "limit", "taylor", "factor", "expand", "simplify", "apart", "solve", "eigenvals"};

inline constexpr std::array<std::string_view, 9> kSpecialForms = {
    "seq", "iterate", "cobweb", "slopefield", "vectorfield", "piecewise", "if", "and", "or"};

bool isConstantName(std::string_view name);
bool isSymbolicOperation(std::string_view name);
bool isSpecialForm(std::string_view name);

// log_B with B one or more ASCII digits: the base, else nothing.
std::optional<double> logBase(std::string_view name);

// Constants, scalar and matrix table names, log_B names and symbolic
// operations. Geometry, statistics and special-form names are not reserved.
bool isReservedName(std::string_view name);

// Any function of the library: every table, log_B, special forms and
// symbolic operations (a name that needs parentheses to mean anything).
bool isLibraryFunction(std::string_view name);

} // namespace engine
