// The keypad's key tables, written out tab by tab in the order the keys are shown.
#include "input/keypad/keypad_keys.h"

#include <iterator>
#include <utility>

namespace input {

namespace {

// Builds the key tables and answers the small questions about tabs. A handful of helpers each fill
// a KeypadKey by position (label, action, style, accessible key, accessible argument), so a change
// to the struct's field order has to be followed in them. One function per tab lists its keys, and
// keypadKeys builds the tables once and hands out references. The remaining functions turn a tab
// into its stored name, its label or its neighbour, and a key's TeX into what the field reads.
KeypadKey fn(std::string name, std::string label = {}) {
    // The inserted name and the label are independent: arcsin is shown as sin⁻¹ but inserts
    // \operatorname{arcsin} with a hole between its parentheses.
    std::string tex = "\\operatorname{" + name + "}\\left(#?\\right)";
    return {label.empty() ? name : std::move(label), {KeyAction::Kind::Tex, std::move(tex)}, "fn", {}, {}};
}

// Changes only what the button draws; the label and the action stay as the wrapped helper made
// them.
KeypadKey withTex(KeypadKey key, std::string labelTex) {
    key.labelTex = std::move(labelTex);
    return key;
}

KeypadKey op(std::string label, std::string typed = {}, std::string accessible = {}) {
    // Has to come before the label is moved into the key, because a key without its own typed text
    // sends its label. op("(") types the parenthesis it shows, op("÷", "/") types a slash.
    std::string text = typed.empty() ? label : std::move(typed);
    return {std::move(label), {KeyAction::Kind::Type, std::move(text)}, "op", std::move(accessible), {}};
}

// The style defaults to that of an operator, so keys that insert a template with holes mostly name
// "fn" themselves.
KeypadKey tex(std::string label, std::string tex, std::string kind = "op", std::string accessible = {},
              std::string arg = {}) {
    return {std::move(label),
            {KeyAction::Kind::Tex, std::move(tex)},
            std::move(kind),
            std::move(accessible),
            std::move(arg)};
}

// The empty style is shared with the Greek keys, and the label is also the typed text.
KeypadKey plain(std::string c) { return {c, {KeyAction::Kind::Type, c}, "", {}, {}}; }

KeypadKey greek(std::string label, std::string name) {
    return {std::move(label), {KeyAction::Kind::Tex, "\\" + name}, "", {}, {}};
}

// `what` must be one of the words listed at KeyAction, since it is sent on as a command and not
// inserted into the field.
KeypadKey action(std::string label, std::string what, std::string kind, std::string accessible) {
    return {std::move(label),
            {KeyAction::Kind::Action, std::move(what)},
            std::move(kind),
            std::move(accessible),
            {}};
}

// Two rows of two holes. The four backslashes in the literal are the two that end a row in TeX.
// The calc and sym tabs both use this key.
KeypadKey cases() { return tex("{ ⋯", "\\begin{cases}#? & #?\\\\#? & #?\\end{cases}", "fn", "keyPiecewise"); }
// Sends a command instead of TeX, so what it does is up to whoever handles the "row" action.
KeypadKey addRow() { return action("+ ⋯", "row", "op", "keyAddRow"); }

// Thirty-six keys, which at six to a row makes six full rows. The digits line up in the first
// three columns only because of this order, so adding or removing one key shifts everything after
// it.
std::vector<KeypadKey> numKeys() {
    return {fn("sin"),
            fn("cos"),
            fn("tan"),
            fn("ln"),
            fn("log"),
            tex("√", "\\sqrt{#?}", "fn"),
            op("("),
            op(")"),
            op("["),
            op("]"),
            op(","),
            withTex(op("xⁿ", "^", "power"), "x^{n}"),
            plain("7"),
            plain("8"),
            plain("9"),
            op("÷", "/"),
            tex("π", "\\pi"),
            op("i"),
            plain("4"),
            plain("5"),
            plain("6"),
            tex("×", "\\cdot"),
            op("e"),
            op("!"),
            plain("1"),
            plain("2"),
            plain("3"),
            op("−", "-"),
            tex("let", "\\operatorname{let}\\: "),
            op("="),
            plain("0"),
            plain("."),
            plain("x"),
            op("+"),
            op("<"),
            op(">")};
}

// Eighteen letters, ten Greek letters and two marks fill five rows of six.
std::vector<KeypadKey> abcKeys() {
    std::vector<KeypadKey> keys;
    for (const char* c :
         {"x", "y", "z", "t", "a", "b", "c", "d", "k", "m", "n", "r", "f", "g", "h", "p", "q", "s"})
        keys.push_back(plain(c));
    // Only the first element spells out std::pair; it fixes the type of the list, which the bare
    // braces after it then follow.
    for (auto [label, name] : {std::pair{"α", "alpha"},
                               {"β", "beta"},
                               {"θ", "theta"},
                               {"λ", "lambda"},
                               {"μ", "mu"},
                               {"σ", "sigma"},
                               {"φ", "phi"},
                               {"ω", "omega"},
                               {"Δ", "Delta"},
                               {"ε", "epsilon"}})
        keys.push_back(greek(label, name));
    // The label shows the mark on an x, but only the mark is typed, so it attaches to whatever
    // stands before the caret.
    keys.push_back(op("x′", "'", "keyPrime"));
    keys.push_back(op("x₁", "_", "keySubscript"));
    return keys;
}

// Five rows of six. |x| inserts the bars while abs inserts the named function, and nCr inserts a
// binomial while nPr is a name with parentheses.
std::vector<KeypadKey> funcKeys() {
    return {fn("sin"),
            fn("cos"),
            fn("tan"),
            fn("sec"),
            fn("csc"),
            fn("cot"),
            fn("arcsin", "sin⁻¹"),
            fn("arccos", "cos⁻¹"),
            fn("arctan", "tan⁻¹"),
            fn("sinh"),
            fn("cosh"),
            fn("tanh"),
            fn("ln"),
            fn("log"),
            tex("logₐ", "\\log_{#?}\\left(#?\\right)", "fn"),
            fn("exp"),
            tex("√", "\\sqrt{#?}", "fn"),
            withTex(tex("ⁿ√", "\\sqrt[#?]{#?}", "fn"), "\\sqrt[n]{x}"),
            tex("|x|", "\\left|#?\\right|", "fn"),
            fn("floor"),
            fn("ceil"),
            fn("round"),
            fn("abs"),
            op("n!", "!"),
            tex("nCr", "\\binom{#?}{#?}", "fn"),
            fn("nPr"),
            fn("gcd"),
            fn("lcm"),
            fn("min"),
            fn("max")};
}

// Four rows of six. The templates fix their variable, x for integrals, derivatives and the limit
// and n for the sum, and leave holes for the rest. Both matrix keys share one accessible key and
// differ in its argument, "2" or "3".
std::vector<KeypadKey> calcKeys() {
    return {tex("∫ₐᵇ", "\\int_{#?}^{#?}#?\\,\\mathrm{d}x", "fn", "keyDefinite"),
            tex("∫", "\\int #?\\,\\mathrm{d}x", "fn", "keyIntegral"),
            tex("d/dx", "\\frac{\\mathrm{d}}{\\mathrm{d}x}\\left(#?\\right)", "fn", "keyDerivative"),
            tex("d²/dx²", "\\frac{\\mathrm{d}^{2}}{\\mathrm{d}x^{2}}\\left(#?\\right)", "fn", "keySecond"),
            tex("lim", "\\lim_{x\\to #?}\\left(#?\\right)", "fn", "keyLimit"),
            tex("Σ", "\\sum_{n=#?}^{#?}\\left(#?\\right)", "fn", "keySum"),
            op("f′(x)", "'", "keyPrime"),
            tex("[2×2]", "\\begin{pmatrix}#? & #?\\\\#? & #?\\end{pmatrix}", "fn", "keyMatrix", "2"),
            tex("[3×3]", "\\begin{pmatrix}#? & #? & #?\\\\#? & #? & #?\\\\#? & #? & #?\\end{pmatrix}", "fn",
                "keyMatrix", "3"),
            cases(),
            addRow(),
            op("<"),
            op(">"),
            tex("≤", "\\le"),
            tex("≥", "\\ge"),
            fn("det"),
            fn("inv"),
            fn("transpose", "Aᵀ"),
            fn("solve"),
            fn("factor"),
            fn("expand"),
            fn("simplify"),
            fn("taylor"),
            tex("∞", "\\infty")};
}

// Five rows of six. The words and and if carry an explicit \: so that what is entered next stands
// apart from them.
std::vector<KeypadKey> symKeys() {
    return {op("<"),
            op(">"),
            tex("≤", "\\le"),
            tex("≥", "\\ge"),
            op("="),
            tex("°", "^{\\circ}"),
            tex("π", "\\pi"),
            op("e"),
            op("i"),
            tex("∞", "\\infty"),
            tex("θ", "\\theta"),
            tex("τ", "\\tau"),
            op("("),
            op(")"),
            op("["),
            op("]"),
            tex("{ }", "\\lbrace #?\\rbrace", "op", "keyRestrict"),
            op(","),
            cases(),
            addRow(),
            op(":"),
            op(";"),
            tex("and", "\\operatorname{and}\\: "),
            tex("if", "\\operatorname{if}\\: "),
            tex("(x, y)", "\\left(#?,#?\\right)", "fn", "keyPoint"),
            tex("|x|", "\\left|#?\\right|"),
            tex("×", "\\cdot"),
            op("÷", "/"),
            withTex(op("xⁿ", "^", "power"), "x^{n}"),
            op("%")};
}

} // namespace

const std::vector<KeypadKey>& keypadKeys(KeypadTab tab) {
    // All five tables are built on the first call, whichever tab is asked for. Being static, they
    // stay put, so callers may hold on to the reference.
    static const std::vector<KeypadKey> num = numKeys(), abc = abcKeys(), func = funcKeys(),
                                        calc = calcKeys(), sym = symKeys();
    switch (tab) {
    case KeypadTab::Num: return num;
    case KeypadTab::Abc: return abc;
    case KeypadTab::Func: return func;
    case KeypadTab::Calc: return calc;
    case KeypadTab::Sym: return sym;
    }
    return num;
}

const std::vector<KeypadKey>& editingKeys() {
    // Enter shows the catalogue's word, so its label is left to the widget.
    static const std::vector<KeypadKey> keys = {
        action("←", "left", "edit", "moveLeft"), action("→", "right", "edit", "moveRight"),
        action("⌫", "backspace", "edit", "backspace"), action("", "enter", "enter", "enter")};
    return keys;
}

// Stored settings are matched against these strings by keypadTabFromStored; after a rename, an old
// stored value would open the numbers.
const char* keypadTabName(KeypadTab tab) {
    switch (tab) {
    case KeypadTab::Num: return "num";
    case KeypadTab::Abc: return "abc";
    case KeypadTab::Func: return "func";
    case KeypadTab::Calc: return "calc";
    case KeypadTab::Sym: return "sym";
    }
    return "num";
}

KeypadTab keypadTabFromStored(std::string_view stored) {
    for (KeypadTab tab : kKeypadTabs)
        if (stored == keypadTabName(tab)) return tab;
    return KeypadTab::Num;
}

const char* keypadTabLabel(KeypadTab tab) {
    switch (tab) {
    case KeypadTab::Num: return "123";
    case KeypadTab::Abc: return "abc";
    case KeypadTab::Func: return "f(x)";
    case KeypadTab::Calc: return "∫ d/dx";
    case KeypadTab::Sym: return "≤ π";
    }
    return "123";
}

KeypadTab neighbourTab(KeypadTab tab, int delta) {
    constexpr int count = static_cast<int>(std::size(kKeypadTabs));
    // C++ gives a remainder the sign of its left operand, so count is added before the second one.
    // From Num with -1: -1, then 4, which is Sym. From Sym with +1: 5 becomes 0, which is Num. The
    // index is the enum's value, so kKeypadTabs must keep the enum's order.
    const int i = ((static_cast<int>(tab) + delta) % count + count) % count;
    return kKeypadTabs[i];
}

std::string placeholderTex(std::string_view keyTex) {
    std::string out;
    for (std::size_t i = 0; i < keyTex.size(); ++i) {
        // compare stops at the end of the text, so a lone # in last place is copied as it is.
        // After a match the extra step passes the question mark: \sqrt{#?} becomes
        // \sqrt{\placeholder{}}.
        if (keyTex.compare(i, 2, "#?") == 0) {
            out += "\\placeholder{}";
            ++i;
        } else {
            out += keyTex[i];
        }
    }
    return out;
}

} // namespace input
