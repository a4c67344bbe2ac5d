// The on-screen keypad's keys: five tabs of keys and the editing row, each
// key a label and the action it sends to the focused math field. No Qt; the
// keypad widget lays these out and its owner routes the actions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace input {

enum class KeypadTab { Num, Abc, Func, Calc, Sym };

struct KeyAction {
    enum class Kind { Type, Tex, Action };
    Kind kind = Kind::Type;
    // Type: the text to type. Tex: TeX with #? marking placeholders.
    // Action: "left", "right", "backspace", "row" or "enter".
    std::string text;

    bool operator==(const KeyAction&) const = default;
};

struct KeypadKey {
    std::string label; // what the button shows; empty: the accessible text
    KeyAction action;
    std::string kind;          // "", "fn", "op", "edit" or "enter": the button's style
    std::string accessibleKey; // text catalogue key of the key's spoken name, may be empty
    std::string accessibleArg; // the {n} of the accessible text, e.g. "2" for a 2 by 2 matrix
    // TeX the button draws instead of `label`, where a label's superscript
    // letter is too small to read (xⁿ, ⁿ√).
    std::string labelTex = {};
};

// The keys of a tab in reading order, six to a row.
const std::vector<KeypadKey>& keypadKeys(KeypadTab tab);
// ← → ⌫ and Enter, shown under every tab.
const std::vector<KeypadKey>& editingKeys();

constexpr KeypadTab kKeypadTabs[] = {KeypadTab::Num, KeypadTab::Abc, KeypadTab::Func, KeypadTab::Calc,
                                     KeypadTab::Sym};

// The stored name ("num", "abc", "func", "calc", "sym"), also the sub-key of
// the tab's accessible name in the text catalogue.
const char* keypadTabName(KeypadTab tab);
// Anything but a stored name opens the numbers.
KeypadTab keypadTabFromStored(std::string_view stored);
// "123", "abc", "f(x)", "∫ d/dx", "≤ π".
const char* keypadTabLabel(KeypadTab tab);
// The tab before or after, wrapping around (delta -1 or +1).
KeypadTab neighbourTab(KeypadTab tab, int delta);

// A key's TeX as the field reads it: every #? becomes \placeholder{}.
std::string placeholderTex(std::string_view keyTex);

} // namespace input
