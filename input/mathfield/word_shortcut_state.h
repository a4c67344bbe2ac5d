// The pending-word logic of the field's word shortcuts (in, to, int, pi...):
// a pure state machine fed with keys and the firing of the word timer. The
// widget owns the real 900 ms timer and restarts it while a word is pending.
#pragma once

#include "input/mathfield/shortcut_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace input {

struct WordReplacement {
    std::size_t letters = 0; // to delete backwards before inserting
    std::string tex;         // inserted with its first placeholder selected
    bool swallowKey = false; // the space that ended the word does nothing more
};

class WordShortcutState {
public:
    explicit WordShortcutState(const ShortcutTable& table) : m_table(&table) {}

    // Key names: one character, or Backspace, Delete, Escape, Left, Right,
    // Up, Down, Home, End, PageUp, PageDown, Shift, Alt, Control, Meta,
    // CapsLock, Tab, Enter... Returns the replacement to make before the key
    // acts, if the key ends a pending word.
    std::optional<WordReplacement> keyPressed(std::string_view key);
    std::optional<WordReplacement> timerFired();
    void reset();

    // True right after a letter that made the word pending: (re)start the timer.
    bool pending() const { return m_pending; }
    const std::string& word() const { return m_word; }

private:
    WordReplacement replacement(bool openBracket) const;

    const ShortcutTable* m_table;
    std::string m_word;
    bool m_pending = false;
};

} // namespace input
