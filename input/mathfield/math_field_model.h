// The math field's editing model: an atom tree, a caret and selection, and
// every command the line editor and keypad send to the field. No Qt; the
// widget paints it and forwards keys through FieldKeyRouter.
#pragma once

#include "input/mathfield/atom.h"
#include "input/mathfield/field_position.h"
#include "input/mathfield/shortcut_table.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

enum class MoveOut { Up, Down };

// The calculator text a field may hold, in UTF-16 units: what a line's
// stored source keeps. Typing beyond it is refused.
inline constexpr std::size_t kFieldTextLimit = 4000;

// How a box the caret is in was opened. Boxes that typing opened (an
// exponent after ^, a denominator after /, a root after sqrt) hold what the
// linear reading gives them and close by themselves; boxes the person
// entered keep what is typed in them.
enum class BoxMode : unsigned char {
    None,      // entered by the person, or a bracket pair: closed by its own key
    Operand,   // one signed factor: closes at the first character that ends it
    Bracket,   // opened as "^(" or "/(" or "sqrt(": closes at the matching ")"
    RootStart, // a root just typed by name: "(" makes it Bracket, anything else Argument
    Argument,  // a root's argument without brackets (sqrt 2x): closes at an operator
};

class MathFieldModel {
public:
    explicit MathFieldModel(const ShortcutTable& shortcuts = defaultShortcutTable());

    // Events; setTex never raises input.
    void setOnInput(std::function<void()> callback) { m_onInput = std::move(callback); }
    void setOnMoveOut(std::function<void(MoveOut)> callback) { m_onMoveOut = std::move(callback); }

    std::string tex() const;
    // An outside change: the caret goes to the end, no input event.
    void setTex(std::string_view tex);

    // Typing, through the same structure rules and inline shortcuts as keys.
    // With a selection, / makes it a numerator, ( [ { | put it in brackets,
    // ^ and _ give it a script; other characters replace it.
    void typeText(std::string_view text);
    // A word shortcut typed out: the `letters` atoms before the caret give
    // way to `tex`, inside whatever box typing has open (pi in x^pi);
    // `endingKey` is the swallowed key that ended the word, if any.
    void replaceTypedWord(std::size_t letters, std::string_view tex, std::string_view endingKey = {});
    // Called when typing is refused because the text would pass kFieldTextLimit.
    void setOnRefused(std::function<void(std::size_t limit)> callback) { m_onRefused = std::move(callback); }
    void setTextLimit(std::size_t units) { m_textLimit = units; }
    // Inserts at the caret (replacing any selection) and selects the first
    // placeholder of what was inserted, if any.
    void insertTex(std::string_view tex);
    void deleteBackward();
    void deleteForward();

    enum class Extend { No, Yes };
    // Moving into a branch that holds only a placeholder selects it.
    bool moveLeft(Extend extend = Extend::No);
    bool moveRight(Extend extend = Extend::No);
    void moveUp();
    void moveDown();
    void toStart();
    void toEnd();
    bool nextPlaceholder();
    bool previousPlaceholder();
    // Adds a row of placeholders after the caret's row in the enclosing
    // cases block (or matrix). False when the caret is in neither.
    bool addCasesRow();
    // Moves the caret out of the innermost subscript, after it.
    bool leaveSubscript();

    // Pointer placing: a caret place (a click) or a selection from `anchor`
    // to `focus` (a drag). Places in different branches select the whole
    // atoms that hold them in the branch both share. False for a place
    // that is not in the tree.
    bool setCaret(const FieldPosition& place);
    bool setSelection(const FieldPosition& anchor, const FieldPosition& focus);
    void selectAll();
    bool isValid(const FieldPosition& place) const;

    // The selected atoms as TeX; empty without a selection.
    std::string selectedTex() const;
    // The branch of the caret and the selected atoms [from, to) in it.
    struct Span {
        std::vector<PathStep> path;
        int from = 0, to = 0;
    };
    Span selection() const;

    bool caretAtEnd() const;
    bool empty() const { return m_root.empty(); }
    bool holdsCases() const;
    bool hasSelection() const { return m_anchor != m_caret; }

    const Branch& root() const { return m_root; }
    FieldPosition caret() const { return {m_path, m_caret}; }
    int anchor() const { return m_anchor; }
    FieldPosition anchorPosition() const { return {m_path, m_anchor}; }

private:
    void moveVertically(MoveOut direction);
    bool moveRightOnce(Extend extend);
    bool moveLeftOnce(Extend extend);
    bool lonePlaceholderSelected() const;
    void selectLonePlaceholder();
    // A box typing just closed, for the character after it: "e^(2x)!" opens
    // it again around a bracket, "1/2e5" takes the e back into the number.
    struct ClosedBox {
        std::vector<PathStep> box; // the path into the box's branch
        BoxMode mode = BoxMode::None;
        bool byBracket = false;
        int after = 0; // atoms typed after it that may still belong to its number
    };
    struct State {
        Branch root;
        std::vector<PathStep> path;
        int caret;
        int anchor;
        std::vector<BoxMode> modes;
        std::optional<ClosedBox> closed;
    };
    State state() const { return {m_root, m_path, m_caret, m_anchor, m_modes, m_closed}; }
    void restore(State s);
    BoxMode modeHere() const {
        return m_modes.empty() || m_modes.size() != m_path.size() ? BoxMode::None : m_modes.back();
    }
    void setModeHere(BoxMode mode);
    bool startRoot(std::string_view ch);
    void dropSpacesBeforeCaret();
    bool continueClosedBox(const ClosedBox& closed, std::string_view ch);
    bool closeTypedBoxes(std::string_view ch);
    void markTypedRoot(const FieldPosition& from);

    Branch& branch();
    const Branch& branch() const;
    Atom& parentAtom();
    void changed();
    void resetBuffer();
    void typeCharacter(std::string_view ch);
    void insertCharacter(std::string_view ch);
    void insertAtoms(Branch atoms);
    void selectFirstPlaceholderIn(const FieldPosition& from, const FieldPosition& to);
    void deleteSelection();
    void makeFraction();
    bool wrapSelection(std::string_view ch);
    Branch takeSelection();
    void insertFence(std::string open, std::string close);
    bool stepOverClosing(std::string_view close);
    void enter(int atomIndex, int branchIndex, bool atEnd, BoxMode mode = BoxMode::None);
    void leaveToParent(bool after);
    void select(const FieldPosition& placeholder);
    std::vector<FieldPosition> placeholders() const;

    const ShortcutTable* m_shortcuts;
    std::size_t m_longestShortcut = 1;
    Branch m_root;
    std::vector<PathStep> m_path;
    int m_caret = 0;
    int m_anchor = 0;
    // Characters typed in a row and the state before each, so a longer
    // shortcut can roll back a shorter one (sin, then h, gives sinh).
    std::string m_buffer;
    std::vector<std::size_t> m_bufferStarts;
    std::vector<State> m_snapshots;
    // One mode per level of m_path; all None once anything but typing moved the caret.
    std::vector<BoxMode> m_modes;
    std::optional<ClosedBox> m_closed;
    std::size_t m_textLimit = kFieldTextLimit;
    std::function<void()> m_onInput;
    std::function<void(MoveOut)> m_onMoveOut;
    std::function<void(std::size_t)> m_onRefused;
};

// Document order of caret places, for placeholder navigation.
bool positionBefore(const FieldPosition& a, const FieldPosition& b);

} // namespace input
