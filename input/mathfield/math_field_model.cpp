// Caret movement, structure-building keys and deletion rules of the field.
#include "input/mathfield/math_field_model.h"

#include "input/mathfield/atom_tex.h"

#include "engine/typeset/tex_symbols.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace input {

namespace {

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
    return std::all_of(a.branches.begin(), a.branches.end(), [](const Branch& b) {
        return std::all_of(b.begin(), b.end(), isPlaceholder);
    });
}

// Symbols that separate operands: a fraction typed after them starts empty.
bool isOperatorSymbol(const Atom& a) {
    if (a.kind != AtomKind::Symbol) return false;
    static constexpr std::string_view kOperators[] = {"+", "-", "=", "<", ">", ",", ";", ":", "\\:", "\\,",
                                                      "\\;", "\\cdot", "\\times", "\\div", "\\le", "\\ge", "\\ne"};
    if (std::find(std::begin(kOperators), std::end(kOperators), a.name) != std::end(kOperators)) return true;
    return a.name.size() > 1 && a.name[0] == '\\' && engine::symbolCharacter(a.name.substr(1)).has_value();
}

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
        case '%': case '&': case '#': case '$': return "\\" + std::string(ch);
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
        if (a.kind == AtomKind::Array && a.name == "cases") return true;
        for (const Branch& inner : a.branches)
            if (containsCases(inner)) return true;
    }
    return false;
}

} // namespace

bool positionBefore(const FieldPosition& a, const FieldPosition& b) { return keyOf(a) < keyOf(b); }

MathFieldModel::MathFieldModel(const ShortcutTable& shortcuts) : m_shortcuts(&shortcuts) {
    for (const auto& [keys, shortcut] : shortcuts) m_longestShortcut = std::max(m_longestShortcut, keys.size());
}

Branch& MathFieldModel::branch() { return const_cast<Branch&>(std::as_const(*this).branch()); }

const Branch& MathFieldModel::branch() const {
    const Branch* b = &m_root;
    for (const PathStep& s : m_path)
        b = &(*b)[static_cast<std::size_t>(s.atom)].branches[static_cast<std::size_t>(s.branch)];
    return *b;
}

Atom& MathFieldModel::parentAtom() {
    Branch* b = &m_root;
    for (std::size_t i = 0; i + 1 < m_path.size(); ++i)
        b = &(*b)[static_cast<std::size_t>(m_path[i].atom)].branches[static_cast<std::size_t>(m_path[i].branch)];
    return (*b)[static_cast<std::size_t>(m_path.back().atom)];
}

void MathFieldModel::changed() {
    if (m_onInput) m_onInput();
}

void MathFieldModel::resetBuffer() {
    m_buffer.clear();
    m_bufferStarts.clear();
    m_snapshots.clear();
}

std::string MathFieldModel::tex() const { return texOf(m_root); }

void MathFieldModel::setTex(std::string_view tex) {
    m_root = texToAtoms(tex);
    m_path.clear();
    m_caret = m_anchor = static_cast<int>(m_root.size());
    resetBuffer();
}

void MathFieldModel::typeText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        typeCharacter(text.substr(i, n));
        i += n;
    }
    if (!text.empty()) changed();
}

void MathFieldModel::typeCharacter(std::string_view ch) {
    State before{m_root, m_path, m_caret, m_anchor};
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
        const State& s = m_snapshots[k];
        m_root = s.root;
        m_path = s.path;
        m_caret = s.caret;
        m_anchor = s.anchor;
        m_snapshots.resize(k + 1);
        m_bufferStarts.resize(k + 1);
        const FieldPosition from{m_path, m_caret};
        insertAtoms(texToAtoms(it->second.tex));
        selectFirstPlaceholderIn(from, {m_path, m_caret});
        return;
    }
}

void MathFieldModel::insertCharacter(std::string_view ch) {
    if (hasSelection() && wrapSelection(ch)) return;
    if (hasSelection()) deleteSelection();
    if (ch == " ") return insertAtoms({symbolAtom("\\:")});
    if (ch == "/") return makeFraction();
    if (ch == "^" || ch == "_") {
        insertAtoms({scriptAtom(ch)});
        return enter(m_caret - 1, 0, false);
    }
    if (ch == "(") return insertFence("(", ")");
    if (ch == "[") return insertFence("[", "]");
    if (ch == "{") return insertFence("\\{", "\\}");
    if (ch == "|") {
        if (!stepOverClosing("|")) insertFence("|", "|");
        return;
    }
    if (ch == ")" || ch == "]" || ch == "}") {
        if (!stepOverClosing(ch == "}" ? "\\}" : ch)) insertAtoms({symbolAtom(symbolTexFor(ch))});
        return;
    }
    insertAtoms({symbolAtom(symbolTexFor(ch))});
    // Smart superscript: a digit typed into an empty superscript leaves it.
    if (ch.size() == 1 && std::isdigit(static_cast<unsigned char>(ch[0])) && !m_path.empty() &&
        branch().size() == 1) {
        const Atom& p = parentAtom();
        if (p.kind == AtomKind::Script && p.name == "^") leaveToParent(true);
    }
}

void MathFieldModel::insertAtoms(Branch atoms) {
    if (hasSelection()) deleteSelection();
    Branch& b = branch();
    const int n = static_cast<int>(atoms.size());
    b.insert(b.begin() + m_caret, std::make_move_iterator(atoms.begin()), std::make_move_iterator(atoms.end()));
    m_caret += n;
    m_anchor = m_caret;
}

void MathFieldModel::selectFirstPlaceholderIn(const FieldPosition& from, const FieldPosition& to) {
    for (const FieldPosition& p : placeholders()) {
        if (!positionBefore(p, from) && positionBefore(p, to)) {
            select(p);
            return;
        }
    }
}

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
    int start = end;
    while (start > 0 && b[static_cast<std::size_t>(start - 1)].kind == AtomKind::Script) --start;
    if (start > 0) {
        const Atom& p = b[static_cast<std::size_t>(start - 1)];
        if (isDigitSymbol(p)) {
            while (start > 0 && isDigitSymbol(b[static_cast<std::size_t>(start - 1)])) --start;
        } else if (p.kind == AtomKind::Fence) {
            --start;
            // A function's name and primes belong with its brackets: f'(x)/2.
            while (start > 0 && b[static_cast<std::size_t>(start - 1)].name == "'") --start;
            if (start > 0 && (isLetterSymbol(b[static_cast<std::size_t>(start - 1)]) ||
                              b[static_cast<std::size_t>(start - 1)].kind == AtomKind::Word))
                --start;
        } else if (!isOperatorSymbol(p)) {
            --start;
        }
    }
    Branch numerator(std::make_move_iterator(b.begin() + start), std::make_move_iterator(b.begin() + end));
    b.erase(b.begin() + start, b.begin() + end);
    const bool emptyNumerator = numerator.empty();
    b.insert(b.begin() + start, fractionAtom(std::move(numerator), {}));
    m_caret = m_anchor = start;
    enter(start, emptyNumerator ? 0 : 1, false);
}

Branch MathFieldModel::takeSelection() {
    const int lo = std::min(m_anchor, m_caret);
    const int hi = std::max(m_anchor, m_caret);
    Branch& b = branch();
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
        if (ch != (open == "\\{" ? "{" : open)) continue;
        Branch inside = takeSelection();
        insertAtoms({fenceAtom(std::string(open), std::string(close), std::move(inside))});
        return true;
    }
    if (ch == "^" || ch == "_") {
        // One atom takes the script itself; several are bracketed first.
        if (s.to - s.from > 1) {
            Branch inside = takeSelection();
            insertAtoms({fenceAtom("(", ")", std::move(inside))});
        } else {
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
    if (m_path.empty() || m_caret != static_cast<int>(branch().size())) return false;
    const Atom& p = parentAtom();
    if (p.kind != AtomKind::Fence || p.text != close) return false;
    leaveToParent(true);
    return true;
}

void MathFieldModel::enter(int atomIndex, int branchIndex, bool atEnd) {
    m_path.push_back({atomIndex, branchIndex});
    m_caret = m_anchor = atEnd ? static_cast<int>(branch().size()) : 0;
}

void MathFieldModel::leaveToParent(bool after) {
    const PathStep s = m_path.back();
    m_path.pop_back();
    m_caret = m_anchor = s.atom + (after ? 1 : 0);
}

void MathFieldModel::select(const FieldPosition& placeholder) {
    m_path = placeholder.path;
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
    resetBuffer();
    if (hasSelection()) deleteSelection();
    const FieldPosition from{m_path, m_caret};
    insertAtoms(texToAtoms(tex));
    selectFirstPlaceholderIn(from, {m_path, m_caret});
    changed();
}

void MathFieldModel::deleteBackward() {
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
    outer.insert(outer.begin() + at, std::make_move_iterator(content.begin()), std::make_move_iterator(content.end()));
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
    leaveToParent(true);
}

bool MathFieldModel::lonePlaceholderSelected() const {
    const Branch& b = branch();
    return b.size() == 1 && isPlaceholder(b[0]) && std::min(m_caret, m_anchor) == 0 && std::max(m_caret, m_anchor) == 1;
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
        if (m_caret >= size) return false;
        ++m_caret;
        return true;
    }
    if (lonePlaceholderSelected()) {
        m_caret = m_anchor = size; // and on out of the hole's branch
    } else if (hasSelection()) {
        m_caret = m_anchor = std::max(m_caret, m_anchor);
        return true;
    }
    if (m_caret < size) {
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
        m_caret = m_anchor = 0;
    } else if (hasSelection()) {
        m_caret = m_anchor = std::min(m_caret, m_anchor);
        return true;
    }
    if (m_caret > 0) {
        const Atom& a = b[static_cast<std::size_t>(m_caret - 1)];
        if (!a.branches.empty()) {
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
            b = &(*b)[static_cast<std::size_t>(m_path[i].atom)].branches[static_cast<std::size_t>(m_path[i].branch)];
        const int target = verticalTarget((*b)[static_cast<std::size_t>(m_path[level].atom)], m_path[level].branch, direction);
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
            b = &(*b)[static_cast<std::size_t>(m_path[i].atom)].branches[static_cast<std::size_t>(m_path[i].branch)];
        Atom& a = (*b)[static_cast<std::size_t>(m_path[level].atom)];
        if (a.kind != AtomKind::Array) continue;
        const int columns = std::max(a.columns, 1);
        const int rowEnd = (m_path[level].branch / columns + 1) * columns;
        a.branches.insert(a.branches.begin() + rowEnd, static_cast<std::size_t>(columns), Branch{placeholderAtom()});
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
            b = &(*b)[static_cast<std::size_t>(m_path[i].atom)].branches[static_cast<std::size_t>(m_path[i].branch)];
        const Atom& a = (*b)[static_cast<std::size_t>(m_path[level].atom)];
        if (a.kind != AtomKind::Script || a.name != "_") continue;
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
    return place.index >= 0 && place.index <= static_cast<int>(b->size());
}

bool MathFieldModel::setCaret(const FieldPosition& place) {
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
    while (common < anchor.path.size() && common < focus.path.size() && anchor.path[common] == focus.path[common])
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
    return {m_path, std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

std::string MathFieldModel::selectedTex() const {
    const Span s = selection();
    const Branch& b = branch();
    return texOf(Branch(b.begin() + s.from, b.begin() + s.to));
}

bool MathFieldModel::caretAtEnd() const {
    return m_path.empty() && m_caret == static_cast<int>(m_root.size()) && !hasSelection();
}

bool MathFieldModel::holdsCases() const { return containsCases(m_root); }

} // namespace input
