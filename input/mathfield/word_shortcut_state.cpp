// Word shortcuts end with the first key that is not a letter, or the timer.
#include "input/mathfield/word_shortcut_state.h"

#include "input/mathfield/atom.h"

#include "engine/typeset/tex_symbols.h"

#include <array>
#include <cctype>

namespace input {

namespace {

bool isModifier(std::string_view key) {
    return key == "Shift" || key == "Alt" || key == "Meta" || key == "Control" || key == "CapsLock";
}

bool isNavigation(std::string_view key) {
    for (std::string_view prefix : {"Backspace", "Delete", "Escape", "Arrow", "Left", "Right", "Up", "Down",
                                    "Home", "End", "Page", "S-Left", "S-Right"})
        if (key.substr(0, prefix.size()) == prefix) return true;
    return false;
}

} // namespace

void WordShortcutState::reset() {
    m_word.clear();
    m_pending = false;
}

// Call only while m_pending is set: that guarantees the word is in the table, and the iterator is
// not checked here. Words hold ASCII letters only, so the byte count is also the number of letters
// to delete.
WordReplacement WordShortcutState::replacement(bool openBracket) const {
    const auto it = m_table->find(m_word);
    WordReplacement r;
    r.letters = m_word.size();
    r.tex = openBracket && it->second.functionName ? "\\operatorname{" + m_word + "}" : it->second.tex;
    return r;
}

std::optional<WordReplacement> WordShortcutState::keyPressed(std::string_view key) {
    if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
        m_word += key;
        const auto it = m_table->find(m_word);
        m_pending = it != m_table->end() && it->second.kind == ShortcutKind::Word;
        return std::nullopt;
    }
    if (isModifier(key)) return std::nullopt;
    std::optional<WordReplacement> out;
    // A digit continues a name (pi2, x1): the word is no shortcut then.
    if (key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0]))) {
        reset();
        return out;
    }
    if (m_pending && !isNavigation(key)) {
        out = replacement(key == "(");
        // After a Greek letter the space stays: it keeps two names apart
        // (pi a is pi times a; without it the letters would run together).
        const bool letter = out->tex == "\\" + m_word && (engine::greekCharacter(m_word).has_value() ||
                                                          letterShape(out->tex) == LetterShape::Italic);
        out->swallowKey = key == " " && !letter;
    }
    reset();
    return out;
}

std::optional<WordReplacement> WordShortcutState::timerFired() {
    std::optional<WordReplacement> out;
    if (m_pending) out = replacement(false);
    reset();
    return out;
}

} // namespace input
