// Caret movement, structure-building keys and deletion rules of the field.
#include "input/mathfield/math_field_model.h"

#include "input/mathfield/atom_tex.h"

#include "engine/syntax/parenless_functions.h"
#include "engine/typeset/tex_symbols.h"
#include "engine/typeset/tex_to_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace input {

namespace {

// Edits a tree of atoms through a caret and an anchor that share one branch, the one m_path
// reaches from m_root; the selection is whatever lies between them. Typed characters pass through
// typeCharacter, which inserts them and then looks for an inline shortcut ending at the caret,
// using snapshots taken before each character. Movement, deletion and insertTex clear that typing
// buffer first, so a shortcut cannot match across them. Edits made by typing, insertTex, deletion
// and addCasesRow report through changed(), while moving the caret does not. Code that changes
// m_path must call branch() again, since a reference taken earlier still names the old branch.
std::vector<int> keyOf(const FieldPosition& p) {
    std::vector<int> key;
    key.reserve(p.path.size() * 2 + 1);
    for (const PathStep& s : p.path) {
        key.push_back(s.atom);
        key.push_back(s.branch);
    }
    key.push_back(p.index);
    return key;
}

bool holdsOnlyPlaceholders(const Atom& a) {
    return std::all_of(a.branches.begin(), a.branches.end(),
                       [](const Branch& b) { return std::all_of(b.begin(), b.end(), isPlaceholder); });
}

// Symbols that separate operands: a fraction typed after them starts empty.
bool isOperatorSymbol(const Atom& a) {
    if (a.kind != AtomKind::Symbol) return false;
    static constexpr std::string_view kOperators[] = {"+",       "-",     "=",    "<",    ">",   ",",
                                                      ";",       ":",     "\\:",  "\\,",  "\\;", "\\cdot",
                                                      "\\times", "\\div", "\\le", "\\ge", "\\ne"};
    if (std::find(std::begin(kOperators), std::end(kOperators), a.name) != std::end(kOperators)) return true;
    return a.name.size() > 1 && a.name[0] == '\\' && engine::symbolCharacter(a.name.substr(1)).has_value();
}

// A byte that is no lead byte counts as one, so the loop in typeText always advances.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The TeX a typed character stands for when it is not a structure key.
std::string symbolTexFor(std::string_view ch) {
    if (ch.size() == 1) {
        switch (ch[0]) {
        case '%':
        case '&':
        case '#':
        case '$': return "\\" + std::string(ch);
        case '\\': return "\\backslash";
        case '~': return "\\sim";
        case '}': return "\\}";
        default: return std::string(ch);
        }
    }
    if (ch == "−") return "-";
    if (ch == "×") return "\\times";
    if (ch == "÷") return "\\div";
    if (ch == "·") return "\\cdot";
    if (ch == "≤") return "\\le";
    if (ch == "≥") return "\\ge";
    if (ch == "≠") return "\\ne";
    if (ch == "∞") return "\\infty";
    if (auto tex = engine::texForCharacter(ch)) return *tex;
    if (auto name = engine::greekName(ch)) return "\\" + std::string(*name);
    return std::string(ch);
}

// Lists an atom's own position before anything inside it, and its contents before the next atom.
// The result is therefore in positionBefore order, which the placeholder searches depend on. The
// path is restored after each branch, so one vector serves the whole walk.
void collectPlaceholders(const Branch& b, std::vector<PathStep>& path, std::vector<FieldPosition>& out) {
    for (int i = 0; i < static_cast<int>(b.size()); ++i) {
        const Atom& a = b[static_cast<std::size_t>(i)];
        if (isPlaceholder(a)) out.push_back({path, i});
        for (int j = 0; j < static_cast<int>(a.branches.size()); ++j) {
            path.push_back({i, j});
            collectPlaceholders(a.branches[static_cast<std::size_t>(j)], path, out);
            path.pop_back();
        }
    }
}

bool containsCases(const Branch& b) {
    for (const Atom& a : b) {
        // Other arrays are searched for a nested cases block but do not count themselves.
        if (a.kind == AtomKind::Array && a.name == "cases") return true;
        for (const Branch& inner : a.branches)
            if (containsCases(inner)) return true;
    }
    return false;
}

bool isSpaceAtom(const Atom& a) {
    return a.kind == AtomKind::Symbol && (a.name == "\\:" || a.name == "\\," || a.name == "\\;");
}

bool isSignAtom(const Atom& a) { return a.kind == AtomKind::Symbol && (a.name == "+" || a.name == "-"); }

bool isWholeDigit(const Atom& a) { return isDigitSymbol(a) && a.name != "."; }

// A letter of a name: x, a Greek letter, a letter of another script.
bool isNameSymbol(const Atom& a) {
    if (a.kind != AtomKind::Symbol || a.name.empty() || isOperatorSymbol(a)) return false;
    if (isLetterSymbol(a)) return true;
    if (a.name.size() > 1 && a.name[0] == '\\')
        return std::isalpha(static_cast<unsigned char>(a.name[1])) != 0;
    return static_cast<unsigned char>(a.name[0]) >= 0x80 && a.name != "°";
}

// Where the operand a box holds stands, read the way the parser reads the
// characters typed into it: what may still follow inside.
enum class Operand {
    Start,     // nothing yet but signs: an operand may still begin
    Number,    // digits: more digits, a point, ! and ° continue
    Name,      // a name: letters, digits, _, primes and a call's ( continue
    NameSpace, // a name and a space: only a call's ( (x (2) is the call x(2)) and postfixes
    Closed,    // a bracket, a power, a structure: only ! and ° continue
    Parenless, // sin x: the argument runs on to the next operator
};

Operand operandState(const Branch& b) {
    Operand s = Operand::Start;
    bool callable = false; // a parenless function's name just read: ( makes it a call
    for (std::size_t i = 0; i < b.size(); ++i) {
        const Atom& a = b[i];
        if (isPlaceholder(a)) continue;
        if (s == Operand::Parenless) {
            if (callable && a.kind == AtomKind::Fence) s = Operand::Closed;
            else if (!(a.kind == AtomKind::Script && a.name == "^")) callable = false;
            continue;
        }
        switch (a.kind) {
        case AtomKind::Symbol:
            if (s == Operand::Start && (isSignAtom(a) || isSpaceAtom(a))) break;
            if (isSpaceAtom(a)) {
                // The lexer skips spaces, so a bracket after x still makes a call.
                s = s == Operand::Name || s == Operand::NameSpace ? Operand::NameSpace : Operand::Closed;
                break;
            }
            if (isDigitSymbol(a)) {
                if (s == Operand::Start) s = Operand::Number;
                break;
            }
            if (s == Operand::Number && (a.name == "e" || a.name == "E")) {
                // 2e5 and 1e-3 are numbers, as the lexer reads them.
                // At the end, 2e and 2e- wait for the digits that make them one.
                std::size_t j = i + 1;
                if (j < b.size() && isSignAtom(b[j])) ++j;
                if (j >= b.size() || isWholeDigit(b[j])) {
                    i = std::min(j, b.size() - 1);
                    break;
                }
            }
            s = isNameSymbol(a) || a.name == "'" ? Operand::Name : Operand::Closed;
            break;
        case AtomKind::Word:
            if (s == Operand::Start && a.name == "operatorname" && engine::isParenlessFunction(a.text)) {
                s = Operand::Parenless;
                callable = true;
            } else {
                s = Operand::Name;
            }
            break;
        case AtomKind::Script:
            if (a.name == "^") s = Operand::Closed; // a subscript keeps a name going: a_1
            break;
        default: s = Operand::Closed; break;
        }
    }
    return s;
}

bool isDigitKey(std::string_view ch) {
    return ch.size() == 1 && std::isdigit(static_cast<unsigned char>(ch[0]));
}

// Characters that end an operand wherever it stands: signs, products,
// relations, separators, closing brackets and bars.
bool endsOperand(std::string_view ch) {
    static constexpr std::string_view kEnders[] = {"+", "-", "−", "–", "*", "/", "÷", "×",
                                                   "·", "⋅", "∗", "=", "<", ">", "≤", "≥",
                                                   "≠", ",", ";", ":", ")", "]", "}", "|"};
    return std::find(std::begin(kEnders), std::end(kEnders), ch) != std::end(kEnders);
}

bool isLetterKey(std::string_view ch) {
    if (ch.empty()) return false;
    if (ch.size() == 1) return std::isalpha(static_cast<unsigned char>(ch[0])) != 0;
    return !endsOperand(ch) && ch != "°";
}

bool continuesOperand(Operand s, std::string_view ch);

// The argument of a function written without brackets (sin 2x, sqrt x y):
// one power, then more names multiplied in; a bracket or a number after a
// finished power ends it, as the parser reads sin x (2) as sin(x)·2.
bool continuesArgument(const Branch& argument, std::string_view ch) {
    const Operand inner = operandState(argument);
    if (inner == Operand::Start) return !endsOperand(ch);
    if (isLetterKey(ch) || ch == " ") return true;
    return continuesOperand(inner, ch);
}

// The atoms after the last function name written without brackets, past
// its power (sin^2 x): its argument.
Branch parenlessArgument(const Branch& b) {
    std::size_t word = b.size();
    for (std::size_t i = b.size(); i-- > 0;) {
        if (b[i].kind == AtomKind::Word && b[i].name == "operatorname" &&
            engine::isParenlessFunction(b[i].text)) {
            word = i;
            break;
        }
    }
    std::size_t from = word + 1;
    while (from < b.size() && b[from].kind == AtomKind::Script && b[from].name == "^") ++from;
    return from < b.size() ? Branch(b.begin() + static_cast<std::ptrdiff_t>(from), b.end()) : Branch{};
}

bool continuesOperand(Operand s, std::string_view ch) {
    if (ch == "^") return true; // a power sign never ends a box: it opens one inside
    switch (s) {
    case Operand::Start:
        return !endsOperand(ch) || ch == "+" || ch == "-" || ch == "−" || ch == "–" || ch == "|";
    case Operand::Number: return isDigitKey(ch) || ch == "." || ch == "!" || ch == "°";
    case Operand::Name:
        return isLetterKey(ch) || isDigitKey(ch) || ch == "_" || ch == "'" || ch == "(" || ch == "!" ||
               ch == "°" || ch == " ";
    case Operand::NameSpace: return ch == "(" || ch == " " || ch == "'" || ch == "!" || ch == "°";
    case Operand::Closed: return ch == "!" || ch == "°";
    case Operand::Parenless: return !endsOperand(ch);
    }
    return false;
}

bool hasTopLevelComma(const Branch& b) {
    return std::any_of(b.begin(), b.end(),
                       [](const Atom& a) { return a.kind == AtomKind::Symbol && a.name == ","; });
}

// Where the numerator of a fraction typed at `end` starts: the operand just
// completed in the linear reading (2x/3 takes x, 5.6E3/7 the whole number,
// x^2/3 the power, f(x)/2 the call).
int numeratorStart(const Branch& b, int end) {
    auto at = [&b](int i) -> const Atom& { return b[static_cast<std::size_t>(i)]; };
    int start = end;
    while (start > 0 && (at(start - 1).kind == AtomKind::Script ||
                         (at(start - 1).kind == AtomKind::Symbol &&
                          (at(start - 1).name == "!" || at(start - 1).name == "°"))))
        --start;
    if (start == 0) return start;
    // A name: its letters and digits, without the digits of a number before it.
    auto nameRun = [&](int from) {
        int s = from;
        while (s > 0 && (isLetterSymbol(at(s - 1)) || isWholeDigit(at(s - 1)) ||
                         (at(s - 1).kind == AtomKind::Script && at(s - 1).name == "_")))
            --s;
        while (s < from && !isLetterSymbol(at(s))) ++s;
        // 5.6E3ab: the E3 is the number's, the name is ab.
        while (s < from && (at(s).name == "e" || at(s).name == "E") && s > 0 && isDigitSymbol(at(s - 1))) {
            int k = s + 1;
            if (k < from && isSignAtom(at(k))) ++k;
            if (k >= from || !isWholeDigit(at(k))) break;
            while (k < from && isWholeDigit(at(k))) ++k;
            s = k;
            while (s < from && !isLetterSymbol(at(s))) ++s;
        }
        return s;
    };
    const Atom& p = at(start - 1);
    if (isDigitSymbol(p)) {
        while (start > 0 && isDigitSymbol(at(start - 1))) --start;
        // The exponent part of a number: 5.6E3, 1e-3.
        int e = start - 1;
        if (e >= 1 && isSignAtom(at(e))) --e;
        if (e >= 1 && (at(e).name == "e" || at(e).name == "E") && isDigitSymbol(at(e - 1))) {
            start = e;
            while (start > 0 && isDigitSymbol(at(start - 1))) --start;
        } else if (start > 0) {
            start = nameRun(start);
        }
    } else if (p.kind == AtomKind::Fence) {
        --start;
        // A function's name and primes belong with its brackets: f'(x)/2.
        while (start > 0 && at(start - 1).name == "'") --start;
        if (start > 0 && (at(start - 1).kind == AtomKind::Word ||
                          (isNameSymbol(at(start - 1)) && !isLetterSymbol(at(start - 1)))))
            --start;
        else if (start > 0) start = nameRun(start);
    } else if (isLetterSymbol(p)) {
        start = nameRun(start);
    } else if (!isOperatorSymbol(p)) {
        --start;
    }
    // The argument of a function written without brackets: sin x/x is (sin x)/x.
    for (int k = start - 1; k >= 0; --k) {
        const Atom& a = at(k);
        if (a.kind == AtomKind::Word && a.name == "operatorname" && engine::isParenlessFunction(a.text))
            return k;
        const bool argument = isSpaceAtom(a) || isNameSymbol(a) || isDigitSymbol(a) ||
                              (a.kind == AtomKind::Script && a.name == "^");
        if (!argument) break;
    }
    return start;
}

std::string texToTextOrEmpty(const std::string& tex) {
    try {
        return engine::texToText(tex);
    } catch (const std::exception&) {
        return {};
    }
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

} // namespace

// Compares the flattened paths with the index at the end, which gives reading order: the place
// before atom 2 has key 2, a place in its first branch 2, 0, 5, and the place after it 3. A prefix
// sorts first, so the place before an atom precedes its contents.
bool positionBefore(const FieldPosition& a, const FieldPosition& b) { return keyOf(a) < keyOf(b); }

MathFieldModel::MathFieldModel(const ShortcutTable& shortcuts) : m_shortcuts(&shortcuts) {
    for (const auto& [keys, shortcut] : shortcuts)
        m_longestShortcut = std::max(m_longestShortcut, keys.size());
}

Branch& MathFieldModel::branch() { return const_cast<Branch&>(std::as_const(*this).branch()); }

// Follows m_path without checks, so every step must name an existing atom and branch. An empty
// path gives the root.
const Branch& MathFieldModel::branch() const {
    const Branch* b = &m_root;
    for (const PathStep& s : m_path)
        b = &(*b)[static_cast<std::size_t>(s.atom)].branches[static_cast<std::size_t>(s.branch)];
    return *b;
}

Atom& MathFieldModel::parentAtom() {
    Branch* b = &m_root;
    for (std::size_t i = 0; i + 1 < m_path.size(); ++i)
        b = &(*b)[static_cast<std::size_t>(m_path[i].atom)]
                 .branches[static_cast<std::size_t>(m_path[i].branch)];
    return (*b)[static_cast<std::size_t>(m_path.back().atom)];
}

void MathFieldModel::changed() {
    if (m_onInput) m_onInput();
}

// Anything but typing ends the typing run: no box is typing's any more.
void MathFieldModel::resetBuffer() {
    m_buffer.clear();
    m_bufferStarts.clear();
    m_snapshots.clear();
    m_modes.clear();
    m_closed.reset();
}

void MathFieldModel::restore(State s) {
    m_root = std::move(s.root);
    m_path = std::move(s.path);
    m_caret = s.caret;
    m_anchor = s.anchor;
    m_modes = std::move(s.modes);
    m_closed = std::move(s.closed);
}

void MathFieldModel::setModeHere(BoxMode mode) {
    if (m_modes.size() != m_path.size()) m_modes.assign(m_path.size(), BoxMode::None);
    if (!m_modes.empty()) m_modes.back() = mode;
}

std::string MathFieldModel::tex() const { return texOf(m_root); }

void MathFieldModel::setTex(std::string_view tex) {
    m_root = texToAtoms(tex);
    m_path.clear();
    m_caret = m_anchor = static_cast<int>(m_root.size());
    resetBuffer();
}

void MathFieldModel::typeText(std::string_view text) {
    if (text.empty()) return;
    State before = state();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        typeCharacter(text.substr(i, n));
        i += n;
    }
    // Past the stored limit the line would be cut when it is next read:
    // refuse the characters rather than lose them later.
    const std::size_t now = utf16Length(texToTextOrEmpty(tex()));
    if (now > m_textLimit && now > utf16Length(texToTextOrEmpty(texOf(before.root)))) {
        // No shortcut runs on across a refused key.
        restore(std::move(before));
        m_buffer.clear();
        m_bufferStarts.clear();
        m_snapshots.clear();
        if (m_onRefused) m_onRefused(m_textLimit);
        return;
    }
    changed();
}

void MathFieldModel::replaceTypedWord(std::size_t letters, std::string_view tex, std::string_view endingKey) {
    if (hasSelection()) deleteSelection();
    Branch& b = branch();
    const int n = std::min(static_cast<int>(letters), m_caret);
    b.erase(b.begin() + m_caret - n, b.begin() + m_caret);
    m_caret = m_anchor = m_caret - n;
    m_buffer.clear();
    m_bufferStarts.clear();
    m_snapshots.clear();
    m_closed.reset();
    const FieldPosition from{m_path, m_caret};
    insertAtoms(texToAtoms(tex));
    selectFirstPlaceholderIn(from, {m_path, m_caret});
    // The space that ended the word is swallowed, but still ends what a space ends: x^pi b.
    if (!hasSelection() && !endingKey.empty()) {
        closeTypedBoxes(endingKey);
        m_closed.reset();
    }
    changed();
}

void MathFieldModel::typeCharacter(std::string_view ch) {
    if (ch == "*" && !m_buffer.empty() && m_buffer.back() == '*' && !m_snapshots.empty()) {
        // ** is the power sign: the first * gives way to ^.
        restore(m_snapshots.back());
        m_snapshots.pop_back();
        m_buffer.pop_back();
        m_bufferStarts.pop_back();
        return typeCharacter("^");
    }
    State before = state();
    insertCharacter(ch);
    m_snapshots.push_back(std::move(before));
    m_bufferStarts.push_back(m_buffer.size());
    m_buffer += ch;
    if (m_bufferStarts.size() > m_longestShortcut) {
        const std::size_t cut = m_bufferStarts[1];
        m_buffer.erase(0, cut);
        m_bufferStarts.erase(m_bufferStarts.begin());
        m_snapshots.erase(m_snapshots.begin());
        for (std::size_t& s : m_bufferStarts) s -= cut;
    }
    // The longest typed suffix that is an inline shortcut replaces what it typed.
    for (std::size_t k = 0; k < m_bufferStarts.size(); ++k) {
        const auto it = m_shortcuts->find(std::string_view(m_buffer).substr(m_bufferStarts[k]));
        if (it == m_shortcuts->end() || it->second.kind != ShortcutKind::Inline) continue;
        restore(m_snapshots[k]);
        m_snapshots.resize(k + 1);
        m_bufferStarts.resize(k + 1);
        // The shortcut stands where its characters stood: a word where its
        // first letter went (x^2sin: outside the exponent), a sign pair
        // where its last sign goes (x^2<=: outside too).
        const std::string_view keys = it->first;
        const bool word = std::isalpha(static_cast<unsigned char>(keys[0])) != 0;
        const std::string_view decisive = word ? keys.substr(0, 1) : keys.substr(keys.size() - 1);
        m_closed.reset();
        if (modeHere() == BoxMode::RootStart) setModeHere(BoxMode::Argument);
        if (!hasSelection()) closeTypedBoxes(decisive);
        m_closed.reset();
        const FieldPosition from{m_path, m_caret};
        insertAtoms(texToAtoms(it->second.tex));
        selectFirstPlaceholderIn(from, {m_path, m_caret});
        markTypedRoot(from);
        return;
    }
}

void MathFieldModel::insertCharacter(std::string_view ch) {
    const std::optional<ClosedBox> closed = std::exchange(m_closed, std::nullopt);
    if (modeHere() == BoxMode::RootStart && startRoot(ch)) return;
    if (hasSelection() && wrapSelection(ch)) return;
    if (hasSelection()) deleteSelection();
    if (closed && continueClosedBox(*closed, ch)) return;
    if (ch == "/" || ch == "÷" || ch == "^" || ch == "_" || ch == "!" || ch == "°") dropSpacesBeforeCaret();
    if (closeTypedBoxes(ch)) return;
    if (ch == " ") return insertAtoms({symbolAtom("\\:")});
    if (ch == "/" || ch == "÷") return makeFraction();
    if (ch == "^" || ch == "_") {
        insertAtoms({scriptAtom(ch)});
        return enter(m_caret - 1, 0, false, ch == "^" ? BoxMode::Operand : BoxMode::None);
    }
    if (ch == "(") {
        // "^(" and "/(": the brackets are the box's own, closed by the matching
        // ")"; so are those of "sqrt (", a call like sqrt( to the parser.
        Branch& b = branch();
        const bool onlySpaces = std::all_of(b.begin(), b.end(), isSpaceAtom);
        if ((modeHere() == BoxMode::Operand && b.empty()) ||
            (modeHere() == BoxMode::Argument && onlySpaces)) {
            b.clear();
            m_caret = m_anchor = 0;
            return setModeHere(BoxMode::Bracket);
        }
        return insertFence("(", ")");
    }
    if (ch == "[") return insertFence("[", "]");
    if (ch == "{") return insertFence("\\{", "\\}");
    if (ch == "|") {
        // A bar after a sign or an operator opens an inner pair: |-|x|| is |-|x||.
        const Branch& b = branch();
        auto last = std::find_if(b.rbegin(), b.rend(), [](const Atom& a) { return !isSpaceAtom(a); });
        const bool opens = last == b.rend() || isOperatorSymbol(*last) || isSignAtom(*last) ||
                           m_caret != static_cast<int>(b.size());
        if (opens || !stepOverClosing("|")) insertFence("|", "|");
        return;
    }
    if (ch == ")" || ch == "]" || ch == "}") {
        if (!stepOverClosing(ch == "}" ? "\\}" : ch)) insertAtoms({symbolAtom(symbolTexFor(ch))});
        return;
    }
    insertAtoms({symbolAtom(symbolTexFor(ch))});
}

// Spaces between tokens mean nothing to the linear reading: x ^ 2 is x^2,
// 1 / 2 is 1/2. Before a sign that attaches to what precedes, they go.
void MathFieldModel::dropSpacesBeforeCaret() {
    Branch& b = branch();
    while (m_caret > 0 && isSpaceAtom(b[static_cast<std::size_t>(m_caret - 1)]) &&
           b[static_cast<std::size_t>(m_caret - 1)].name == "\\:") {
        b.erase(b.begin() + m_caret - 1);
        m_anchor = --m_caret;
    }
}

// A root typed by name holds its placeholder selected: "(" makes the
// brackets the root's own (sqrt(x + 1) is one root, not a root of a
// bracket); for an n-th root they hold the argument, then the index after
// a comma, as root(x, n) does.
bool MathFieldModel::startRoot(std::string_view ch) {
    if (ch != "(") {
        setModeHere(BoxMode::Argument);
        return false;
    }
    const Atom& root = parentAtom();
    if (root.kind == AtomKind::Radical && root.branches.size() == 2 && m_path.back().branch == 0) {
        m_path.back().branch = 1;
        m_caret = m_anchor = 0;
        selectLonePlaceholder();
    }
    if (hasSelection()) deleteSelection();
    setModeHere(BoxMode::Bracket);
    return true;
}

// After a root shortcut: the root's first hole is typing's box.
void MathFieldModel::markTypedRoot(const FieldPosition& from) {
    if (m_path.size() != from.path.size() + 1) return;
    const Branch* outer = &m_root;
    for (std::size_t i = 0; i < from.path.size(); ++i)
        outer = &(*outer)[static_cast<std::size_t>(from.path[i].atom)]
                     .branches[static_cast<std::size_t>(from.path[i].branch)];
    if ((*outer)[static_cast<std::size_t>(m_path.back().atom)].kind != AtomKind::Radical) return;
    setModeHere(BoxMode::RootStart);
}

// The character after a box typing closed: ! ° ^ after "^(…)" or "/(…)"
// belong inside (e^(2x)! is e^((2x)!), 1/(x+1)^2 is 1/((x+1)^2)), so the box
// opens again around its bracket; a digit after "2e" puts the e back into
// the number it continues (1/2e5 is 1/(2e5)). True when the key is used up.
bool MathFieldModel::continueClosedBox(const ClosedBox& closed, std::string_view ch) {
    const std::vector<PathStep> outer(closed.box.begin(), closed.box.end() - 1);
    const PathStep step = closed.box.back();
    if (outer != m_path || m_caret != step.atom + 1 + closed.after) return false;
    Branch& b = branch();
    Atom& box = b[static_cast<std::size_t>(step.atom)];
    if (closed.byBracket) {
        if ((ch != "!" && ch != "°" && ch != "^") || box.kind == AtomKind::Radical) return false;
        Branch& inside = box.branches[static_cast<std::size_t>(step.branch)];
        Branch group = std::move(inside);
        inside = Branch{fenceAtom("(", ")", std::move(group))};
        enter(step.atom, step.branch, true, BoxMode::Operand);
        return false;
    }
    if (isDigitKey(ch)) {
        Branch moved(std::make_move_iterator(b.begin() + step.atom + 1),
                     std::make_move_iterator(b.begin() + m_caret));
        b.erase(b.begin() + step.atom + 1, b.begin() + m_caret);
        Branch& inside =
            b[static_cast<std::size_t>(step.atom)].branches[static_cast<std::size_t>(step.branch)];
        inside.insert(inside.end(), std::make_move_iterator(moved.begin()),
                      std::make_move_iterator(moved.end()));
        m_caret = m_anchor = step.atom;
        enter(step.atom, step.branch, true, closed.mode);
        return false;
    }
    if (closed.after == 1 && (ch == "+" || ch == "-")) {
        // 2e- waits beside the box too, whatever boxes a sign would end.
        insertAtoms({symbolAtom(std::string(ch))});
        ClosedBox next = closed;
        next.after = 2;
        m_closed = std::move(next);
        return true;
    }
    // The e was a name after all (1/2e + 1): it and its sign end every box they would end.
    Branch waiting(std::make_move_iterator(b.begin() + step.atom + 1),
                   std::make_move_iterator(b.begin() + m_caret));
    b.erase(b.begin() + step.atom + 1, b.begin() + m_caret);
    m_caret = m_anchor = step.atom + 1;
    for (Atom& a : waiting) {
        closeTypedBoxes(a.name);
        m_closed.reset();
        insertAtoms({std::move(a)});
    }
    return false;
}

// Leaves every box typing opened that `ch` ends, innermost first. True when
// the key did all it does there (the ")" of "^(…)", the "," of root(x, n)).
bool MathFieldModel::closeTypedBoxes(std::string_view ch) {
    while (!m_path.empty() && m_caret == static_cast<int>(branch().size()) &&
           m_modes.size() == m_path.size()) {
        const BoxMode mode = modeHere();
        if (mode == BoxMode::Operand || mode == BoxMode::Argument) {
            const Branch& b = branch();
            const bool started = std::any_of(
                b.begin(), b.end(), [](const Atom& a) { return !isSpaceAtom(a) && !isPlaceholder(a); });
            const Operand s =
                mode == BoxMode::Argument ? (started ? Operand::Parenless : Operand::Start) : operandState(b);
            const bool continues = s != Operand::Parenless     ? continuesOperand(s, ch)
                                   : mode == BoxMode::Argument ? continuesArgument(b, ch)
                                                               : continuesArgument(parenlessArgument(b), ch);
            if (continues) return false;
            // Spaces that waited for a bracket (x^a b) belong outside.
            Branch trailing;
            Branch& inside = branch();
            while (!inside.empty() && isSpaceAtom(inside.back()) &&
                   std::any_of(inside.begin(), inside.end(), [](const Atom& a) { return !isSpaceAtom(a); })) {
                trailing.insert(trailing.begin(), std::move(inside.back()));
                inside.pop_back();
            }
            m_caret = m_anchor = static_cast<int>(inside.size());
            ClosedBox closed{m_path, mode, false, 1};
            leaveToParent(true);
            if (!trailing.empty()) {
                insertAtoms(std::move(trailing));
                continue;
            }
            if (s == Operand::Number && (ch == "e" || ch == "E")) {
                // Maybe the start of the number's exponent part: it waits
                // beside the box for the next key (see continueClosedBox).
                m_closed = std::move(closed);
                return false;
            }
            continue;
        }
        if (mode == BoxMode::Bracket) {
            if (ch == ")") {
                ClosedBox closed{m_path, mode, true, 0};
                leaveToParent(true);
                m_closed = std::move(closed);
                return true;
            }
            const Atom& root = parentAtom();
            if (ch == "," && root.kind == AtomKind::Radical && root.branches.size() == 2 &&
                m_path.back().branch == 1) {
                m_path.back().branch = 0;
                m_caret = m_anchor = static_cast<int>(branch().size());
                selectLonePlaceholder();
                return true;
            }
        }
        return false;
    }
    return false;
}

void MathFieldModel::insertAtoms(Branch atoms) {
    if (hasSelection()) deleteSelection();
    Branch& b = branch();
    const int n = static_cast<int>(atoms.size());
    b.insert(b.begin() + m_caret, std::make_move_iterator(atoms.begin()),
             std::make_move_iterator(atoms.end()));
    m_caret += n;
    m_anchor = m_caret;
}

void MathFieldModel::selectFirstPlaceholderIn(const FieldPosition& from, const FieldPosition& to) {
    for (const FieldPosition& p : placeholders()) {
        // The range includes from and excludes to. For a fraction inserted at root index 3 the
        // range runs from 3 to 4, and a hole in its numerator has key 3, 0, 0, so it is found.
        // Without a hole the caret stays after the new atoms.
        if (!positionBefore(p, from) && positionBefore(p, to)) {
            select(p);
            return;
        }
    }
}

// Neither clears the typing buffer nor reports the change; callers see to both.
void MathFieldModel::deleteSelection() {
    const int lo = std::min(m_anchor, m_caret);
    const int hi = std::max(m_anchor, m_caret);
    Branch& b = branch();
    b.erase(b.begin() + lo, b.begin() + hi);
    m_caret = m_anchor = lo;
}

void MathFieldModel::makeFraction() {
    Branch& b = branch();
    const int end = m_caret;
    const int start = numeratorStart(b, end);
    Branch numerator(std::make_move_iterator(b.begin() + start), std::make_move_iterator(b.begin() + end));
    b.erase(b.begin() + start, b.begin() + end);
    // A bracketed group alone: its brackets are the fraction's, (x+1)/2.
    if (numerator.size() == 1 && numerator[0].kind == AtomKind::Fence && numerator[0].name == "(" &&
        numerator[0].text == ")" && !numerator[0].branches[0].empty() &&
        !hasTopLevelComma(numerator[0].branches[0])) {
        Branch inside = std::move(numerator[0].branches[0]);
        numerator = std::move(inside);
    }
    const bool emptyNumerator = numerator.empty();
    b.insert(b.begin() + start, fractionAtom(std::move(numerator), {}));
    m_caret = m_anchor = start;
    enter(start, emptyNumerator ? 0 : 1, false, emptyNumerator ? BoxMode::None : BoxMode::Operand);
}

Branch MathFieldModel::takeSelection() {
    const int lo = std::min(m_anchor, m_caret);
    const int hi = std::max(m_anchor, m_caret);
    Branch& b = branch();
    // Moves the selected atoms out instead of copying them, and leaves the caret where they stood.
    Branch taken(std::make_move_iterator(b.begin() + lo), std::make_move_iterator(b.begin() + hi));
    b.erase(b.begin() + lo, b.begin() + hi);
    m_caret = m_anchor = lo;
    return taken;
}

// A selected placeholder is a hole to fill: typing replaces it. Anything
// else selected becomes the operand of the structure the key makes.
bool MathFieldModel::wrapSelection(std::string_view ch) {
    const Span s = selection();
    const Branch& b = branch();
    // Returning false makes insertCharacter delete the holes and type the character normally.
    if (std::all_of(b.begin() + s.from, b.begin() + s.to, isPlaceholder)) return false;
    if (ch == "/") {
        const int at = s.from;
        Branch numerator = takeSelection();
        branch().insert(branch().begin() + at, fractionAtom(std::move(numerator), {}));
        m_caret = m_anchor = at;
        enter(at, 1, false);
        return true;
    }
    static constexpr std::pair<std::string_view, std::string_view> kFences[] = {
        {"(", ")"}, {"[", "]"}, {"\\{", "\\}"}, {"|", "|"}};
    for (const auto& [open, close] : kFences) {
        // The table spells the brace as the fence atom stores it, while the key arrives as a bare
        // {. Closing brackets are not listed, so they replace a selection.
        if (ch != (open == "\\{" ? "{" : open)) continue;
        Branch inside = takeSelection();
        insertAtoms({fenceAtom(std::string(open), std::string(close), std::move(inside))});
        return true;
    }
    if (ch == "^" || ch == "_") {
        // One atom takes the script itself; several are bracketed first.
        if (s.to - s.from > 1) {
            Branch inside = takeSelection();
            // Selecting ab and typing ^ gives (ab) with an empty superscript. Without the brackets
            // the script would follow b alone.
            insertAtoms({fenceAtom("(", ")", std::move(inside))});
        } else {
            // Drops the selection first, as insertAtoms would otherwise delete the very atom the
            // script belongs to.
            m_caret = m_anchor = s.to;
        }
        insertAtoms({scriptAtom(ch)});
        enter(m_caret - 1, 0, false);
        return true;
    }
    return false;
}

void MathFieldModel::insertFence(std::string open, std::string close) {
    insertAtoms({fenceAtom(std::move(open), std::move(close))});
    enter(m_caret - 1, 0, false);
}

bool MathFieldModel::stepOverClosing(std::string_view close) {
    // Only the end of the fence's own branch counts. A caret inside a subscript at the end of a
    // fence does not qualify, which is why the router calls leaveSubscript before it types the
    // bracket.
    if (m_path.empty() || m_caret != static_cast<int>(branch().size())) return false;
    const Atom& p = parentAtom();
    if (p.kind != AtomKind::Fence || p.text != close) return false;
    leaveToParent(true);
    return true;
}

void MathFieldModel::enter(int atomIndex, int branchIndex, bool atEnd, BoxMode mode) {
    if (m_modes.size() != m_path.size()) m_modes.assign(m_path.size(), BoxMode::None);
    m_path.push_back({atomIndex, branchIndex});
    m_modes.push_back(mode);
    m_caret = m_anchor = atEnd ? static_cast<int>(branch().size()) : 0;
}

void MathFieldModel::leaveToParent(bool after) {
    if (m_modes.size() != m_path.size()) m_modes.assign(m_path.size(), BoxMode::None);
    const PathStep s = m_path.back();
    m_path.pop_back();
    m_modes.pop_back();
    m_caret = m_anchor = s.atom + (after ? 1 : 0);
}

void MathFieldModel::select(const FieldPosition& placeholder) {
    m_path = placeholder.path;
    m_modes.resize(std::min(m_modes.size(), m_path.size()));
    m_modes.resize(m_path.size(), BoxMode::None);
    m_anchor = placeholder.index;
    m_caret = placeholder.index + 1;
}

std::vector<FieldPosition> MathFieldModel::placeholders() const {
    std::vector<FieldPosition> out;
    std::vector<PathStep> path;
    collectPlaceholders(m_root, path, out);
    return out;
}

void MathFieldModel::insertTex(std::string_view tex) {
    // A symbol from the keypad (pi in e^pi) leaves typing's boxes as they
    // are; a template with holes hands its structure to the person.
    std::vector<BoxMode> modes = std::move(m_modes);
    const std::vector<PathStep> path = m_path;
    resetBuffer();
    State before = state();
    if (hasSelection()) deleteSelection();
    const FieldPosition from{m_path, m_caret};
    insertAtoms(texToAtoms(tex));
    selectFirstPlaceholderIn(from, {m_path, m_caret});
    const std::size_t now = utf16Length(texToTextOrEmpty(this->tex()));
    if (now > m_textLimit && now > utf16Length(texToTextOrEmpty(texOf(before.root)))) {
        restore(std::move(before));
        if (m_onRefused) m_onRefused(m_textLimit);
        return;
    }
    if (m_path == path && !hasSelection() && modes.size() == m_path.size()) m_modes = std::move(modes);
    changed();
}

void MathFieldModel::deleteBackward() {
    // A typo mended with Backspace leaves typing's boxes as they were.
    std::vector<BoxMode> modes = m_modes;
    resetBuffer();
    if (hasSelection()) {
        deleteSelection();
        return changed();
    }
    Branch& b = branch();
    if (m_caret > 0) {
        Atom& a = b[static_cast<std::size_t>(m_caret - 1)];
        if (!a.branches.empty() && !holdsOnlyPlaceholders(a)) {
            // Backspace after a structure goes into it rather than deleting it whole.
            return enter(m_caret - 1, static_cast<int>(a.branches.size()) - 1, true);
        }
        b.erase(b.begin() + m_caret - 1);
        m_caret = m_anchor = m_caret - 1;
        if (modes.size() == m_path.size()) m_modes = std::move(modes);
        return changed();
    }
    if (m_path.empty()) return;
    const PathStep s = m_path.back();
    Atom& p = parentAtom();
    if (p.kind == AtomKind::Fraction && s.branch == 1) {
        m_path.back().branch = 0;
        m_caret = m_anchor = static_cast<int>(branch().size());
        return;
    }
    if (holdsOnlyPlaceholders(p)) {
        leaveToParent(false);
        Branch& outer = branch();
        outer.erase(outer.begin() + m_caret);
        return changed();
    }
    if (s.branch > 0) {
        m_path.back().branch = s.branch - 1;
        m_caret = m_anchor = static_cast<int>(branch().size());
        return;
    }
    if (p.kind == AtomKind::Array) return;
    // At the start of a structure's first branch: unwrap it, keeping its content.
    Branch content;
    for (Branch& inner : p.branches)
        for (Atom& a : inner)
            if (!isPlaceholder(a)) content.push_back(std::move(a));
    leaveToParent(false);
    Branch& outer = branch();
    const int at = m_caret;
    outer.erase(outer.begin() + at);
    outer.insert(outer.begin() + at, std::make_move_iterator(content.begin()),
                 std::make_move_iterator(content.end()));
    m_caret = m_anchor = at;
    changed();
}

void MathFieldModel::deleteForward() {
    resetBuffer();
    if (hasSelection()) {
        deleteSelection();
        return changed();
    }
    Branch& b = branch();
    if (m_caret < static_cast<int>(b.size())) {
        Atom& a = b[static_cast<std::size_t>(m_caret)];
        // Mirrors deleteBackward: a structure with content is entered at its start, not deleted.
        if (!a.branches.empty() && !holdsOnlyPlaceholders(a)) return enter(m_caret, 0, false);
        b.erase(b.begin() + m_caret);
        return changed();
    }
    if (m_path.empty()) return;
    const PathStep s = m_path.back();
    Atom& p = parentAtom();
    if (holdsOnlyPlaceholders(p)) {
        leaveToParent(false);
        Branch& outer = branch();
        outer.erase(outer.begin() + m_caret);
        return changed();
    }
    if (s.branch + 1 < static_cast<int>(p.branches.size())) {
        m_path.back().branch = s.branch + 1;
        m_caret = m_anchor = 0;
        return;
    }
    // At the end of the last branch the caret only steps out. Unlike deleteBackward at the first
    // branch, nothing is unwrapped or reported.
    leaveToParent(true);
}

bool MathFieldModel::lonePlaceholderSelected() const {
    const Branch& b = branch();
    return b.size() == 1 && isPlaceholder(b[0]) && std::min(m_caret, m_anchor) == 0 &&
           std::max(m_caret, m_anchor) == 1;
}

// A branch that is only a hole (a new cell, an empty numerator) is entered
// with the hole selected, so typing fills it.
void MathFieldModel::selectLonePlaceholder() {
    const Branch& b = branch();
    if (b.size() == 1 && isPlaceholder(b[0])) {
        m_anchor = 0;
        m_caret = 1;
    }
}

bool MathFieldModel::moveRight(Extend extend) {
    const bool moved = moveRightOnce(extend);
    // Skipped while extending, because selecting the hole would overwrite the anchor of the
    // selection.
    if (moved && extend == Extend::No) selectLonePlaceholder();
    return moved;
}

bool MathFieldModel::moveLeft(Extend extend) {
    const bool moved = moveLeftOnce(extend);
    if (moved && extend == Extend::No) selectLonePlaceholder();
    return moved;
}

bool MathFieldModel::moveRightOnce(Extend extend) {
    resetBuffer();
    const Branch& b = branch();
    const int size = static_cast<int>(b.size());
    if (extend == Extend::Yes) {
        // Extending moves only the caret and stays within the branch, so a structure is passed
        // over as one atom.
        if (m_caret >= size) return false;
        ++m_caret;
        return true;
    }
    if (lonePlaceholderSelected()) {
        // Collapsing and returning here would trap the caret, since moveRight would select the
        // same hole again. The step therefore continues from the end of the branch.
        m_caret = m_anchor = size; // and on out of the hole's branch
    } else if (hasSelection()) {
        m_caret = m_anchor = std::max(m_caret, m_anchor);
        return true;
    }
    if (m_caret < size) {
        // An atom with branches is entered at its first one; any other atom is stepped over.
        if (!b[static_cast<std::size_t>(m_caret)].branches.empty()) {
            enter(m_caret, 0, false);
        } else {
            m_anchor = ++m_caret;
        }
        return true;
    }
    if (m_path.empty()) return false;
    const PathStep s = m_path.back();
    if (s.branch + 1 < static_cast<int>(parentAtom().branches.size())) {
        m_path.back().branch = s.branch + 1;
        m_caret = m_anchor = 0;
    } else {
        leaveToParent(true);
    }
    return true;
}

bool MathFieldModel::moveLeftOnce(Extend extend) {
    resetBuffer();
    const Branch& b = branch();
    if (extend == Extend::Yes) {
        if (m_caret <= 0) return false;
        --m_caret;
        return true;
    }
    if (lonePlaceholderSelected()) {
        // As in moveRightOnce, the step goes on from the edge of the hole's branch so that the
        // caret can leave it.
        m_caret = m_anchor = 0;
    } else if (hasSelection()) {
        m_caret = m_anchor = std::min(m_caret, m_anchor);
        return true;
    }
    if (m_caret > 0) {
        const Atom& a = b[static_cast<std::size_t>(m_caret - 1)];
        if (!a.branches.empty()) {
            // Entered from the right, so the caret lands at the end of the last branch.
            enter(m_caret - 1, static_cast<int>(a.branches.size()) - 1, true);
        } else {
            m_anchor = --m_caret;
        }
        return true;
    }
    if (m_path.empty()) return false;
    const PathStep s = m_path.back();
    if (s.branch > 0) {
        m_path.back().branch = s.branch - 1;
        m_caret = m_anchor = static_cast<int>(branch().size());
    } else {
        leaveToParent(false);
    }
    return true;
}

namespace {

// Up or down between a fraction's parts or an array's rows: the branch to
// go to from `from` in atom `a`, or -1.
int verticalTarget(const Atom& a, int from, MoveOut direction) {
    const bool down = direction == MoveOut::Down;
    if (a.kind == AtomKind::Fraction) {
        if (down && from == 0) return 1;
        if (!down && from == 1) return 0;
    }
    if (a.kind == AtomKind::Array) {
        // Cells are stored row by row, so one row is a.columns branches: with 2 columns, down from
        // branch 1 gives 3, and up gives -1, which the range check rejects.
        const int target = from + (down ? a.columns : -a.columns);
        if (target >= 0 && target < static_cast<int>(a.branches.size())) return target;
    }
    return -1;
}

} // namespace

void MathFieldModel::moveUp() { moveVertically(MoveOut::Up); }
void MathFieldModel::moveDown() { moveVertically(MoveOut::Down); }

// Into the branch above or below at the innermost level that has one
// (numerator and denominator, array rows); the event when none does.
void MathFieldModel::moveVertically(MoveOut direction) {
    resetBuffer();
    for (int level = static_cast<int>(m_path.size()) - 1; level >= 0; --level) {
        const Branch* b = &m_root;
        for (int i = 0; i < level; ++i)
            b = &(*b)[static_cast<std::size_t>(m_path[i].atom)]
                     .branches[static_cast<std::size_t>(m_path[i].branch)];
        const int target = verticalTarget((*b)[static_cast<std::size_t>(m_path[level].atom)],
                                          m_path[level].branch, direction);
        if (target < 0) continue;
        const int column = level + 1 == static_cast<int>(m_path.size()) ? m_caret : 0;
        m_path.resize(static_cast<std::size_t>(level) + 1);
        m_path.back().branch = target;
        m_caret = m_anchor = std::min(column, static_cast<int>(branch().size()));
        selectLonePlaceholder();
        return;
    }
    if (m_onMoveOut) m_onMoveOut(direction);
}

void MathFieldModel::toStart() {
    resetBuffer();
    m_path.clear();
    m_caret = m_anchor = 0;
}

void MathFieldModel::toEnd() {
    resetBuffer();
    m_path.clear();
    m_caret = m_anchor = static_cast<int>(m_root.size());
}

bool MathFieldModel::nextPlaceholder() {
    resetBuffer();
    // Starting at the far edge of the selection keeps a selected hole from being found again,
    // while a hole right after a bare caret does count. The search does not wrap around.
    const FieldPosition from{m_path, std::max(m_caret, m_anchor)};
    for (const FieldPosition& p : placeholders()) {
        if (!positionBefore(p, from)) {
            select(p);
            return true;
        }
    }
    return false;
}

bool MathFieldModel::previousPlaceholder() {
    resetBuffer();
    const FieldPosition from{m_path, std::min(m_caret, m_anchor)};
    const std::vector<FieldPosition> all = placeholders();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // Strictly before the near edge, so the selected hole itself is passed over. Walking the
        // list backward finds the closest one first.
        if (positionBefore(*it, from)) {
            select(*it);
            return true;
        }
    }
    return false;
}

bool MathFieldModel::addCasesRow() {
    resetBuffer();
    for (int level = static_cast<int>(m_path.size()) - 1; level >= 0; --level) {
        Branch* b = &m_root;
        for (int i = 0; i < level; ++i)
            b = &(*b)[static_cast<std::size_t>(m_path[i].atom)]
                     .branches[static_cast<std::size_t>(m_path[i].branch)];
        Atom& a = (*b)[static_cast<std::size_t>(m_path[level].atom)];
        if (a.kind != AtomKind::Array) continue;
        const int columns = std::max(a.columns, 1);
        const int rowEnd = (m_path[level].branch / columns + 1) * columns;
        a.branches.insert(a.branches.begin() + rowEnd, static_cast<std::size_t>(columns),
                          Branch{placeholderAtom()});
        m_path.resize(static_cast<std::size_t>(level) + 1);
        m_path.back().branch = rowEnd;
        m_anchor = 0;
        m_caret = 1;
        changed();
        return true;
    }
    return false;
}

bool MathFieldModel::leaveSubscript() {
    for (int level = static_cast<int>(m_path.size()) - 1; level >= 0; --level) {
        const Branch* b = &m_root;
        for (int i = 0; i < level; ++i)
            b = &(*b)[static_cast<std::size_t>(m_path[i].atom)]
                     .branches[static_cast<std::size_t>(m_path[i].branch)];
        const Atom& a = (*b)[static_cast<std::size_t>(m_path[level].atom)];
        if (a.kind != AtomKind::Script || a.name != "_") continue;
        if (m_modes.size() == m_path.size()) m_modes.resize(static_cast<std::size_t>(level) + 1);
        m_path.resize(static_cast<std::size_t>(level) + 1);
        leaveToParent(true);
        return true;
    }
    return false;
}

bool MathFieldModel::isValid(const FieldPosition& place) const {
    const Branch* b = &m_root;
    for (const PathStep& s : place.path) {
        if (s.atom < 0 || s.atom >= static_cast<int>(b->size())) return false;
        const Atom& a = (*b)[static_cast<std::size_t>(s.atom)];
        if (s.branch < 0 || s.branch >= static_cast<int>(a.branches.size())) return false;
        b = &a.branches[static_cast<std::size_t>(s.branch)];
    }
    // An index equal to the size is valid: it is the place after the last atom.
    return place.index >= 0 && place.index <= static_cast<int>(b->size());
}

bool MathFieldModel::setCaret(const FieldPosition& place) {
    // A refused place leaves the caret, the selection and the typing buffer as they were.
    if (!isValid(place)) return false;
    resetBuffer();
    m_path = place.path;
    m_caret = m_anchor = place.index;
    return true;
}

bool MathFieldModel::setSelection(const FieldPosition& anchor, const FieldPosition& focus) {
    if (!isValid(anchor) || !isValid(focus)) return false;
    resetBuffer();
    std::size_t common = 0;
    while (common < anchor.path.size() && common < focus.path.size() &&
           anchor.path[common] == focus.path[common])
        ++common;
    // Each end in the shared branch: its index, or the atom it lies inside.
    auto level = [common](const FieldPosition& p) {
        return p.path.size() > common ? std::pair{p.path[common].atom, true} : std::pair{p.index, false};
    };
    const auto [a, aInside] = level(anchor);
    const auto [f, fInside] = level(focus);
    m_path.assign(anchor.path.begin(), anchor.path.begin() + static_cast<std::ptrdiff_t>(common));
    if (f > a || (f == a && fInside)) {
        m_anchor = a;
        m_caret = fInside ? f + 1 : f;
    } else {
        m_anchor = aInside ? a + 1 : a;
        m_caret = f;
    }
    return true;
}

void MathFieldModel::selectAll() {
    resetBuffer();
    m_path.clear();
    m_anchor = 0;
    m_caret = static_cast<int>(m_root.size());
}

MathFieldModel::Span MathFieldModel::selection() const {
    // Returned in order, from before to, while the members keep the direction in which the
    // selection was made.
    return {m_path, std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

std::string MathFieldModel::selectedTex() const {
    const Span s = selection();
    const Branch& b = branch();
    // Works on a copy of the selected atoms, so the tree is untouched.
    return texOf(Branch(b.begin() + s.from, b.begin() + s.to));
}

bool MathFieldModel::caretAtEnd() const {
    // Only the end of the root branch counts, and a selection reaching it does not. FieldKeyRouter
    // uses this to let Tab and Enter act normally there.
    return m_path.empty() && m_caret == static_cast<int>(m_root.size()) && !hasSelection();
}

bool MathFieldModel::holdsCases() const { return containsCases(m_root); }

} // namespace input
