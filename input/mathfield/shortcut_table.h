// The field's inline-shortcut table: typed letters or signs -> TeX. Inline
// entries are replaced as soon as they are typed (the longest match wins);
// word entries wait for the word to end (see WordShortcutState).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace input {

enum class ShortcutKind { Inline, Word };

struct Shortcut {
    std::string tex; // \placeholder{} marks the holes of a template
    ShortcutKind kind = ShortcutKind::Inline;
    bool functionName = false; // a calculator function: "name(" gives \operatorname{name}
};

using ShortcutTable = std::map<std::string, Shortcut, std::less<>>;

// The program's table: Greek letters, symbols, blackboard letters,
// templates, calculator function names and the operator pairs <= >= != -> =>.
const ShortcutTable& defaultShortcutTable();

// Calculator function names typeset upright (sin, mean, integrate, let, ...).
bool isCalculatorFunctionName(std::string_view name);

} // namespace input
