// The line editor's key rules in front of the math field: word shortcuts,
// primes, leaving subscripts, Tab and Enter in cases blocks, Enter and
// Backspace on an empty field. The widget turns key events into key names.
#pragma once

#include "input/mathfield/math_field_model.h"
#include "input/mathfield/raw_tex_entry.h"
#include "input/mathfield/word_shortcut_state.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

class FieldKeyRouter {
public:
    explicit FieldKeyRouter(MathFieldModel& model, const ShortcutTable& shortcuts = defaultShortcutTable());

    // Called before any rule; returning true consumes the key.
    void setPreKey(std::function<bool(std::string_view key)> hook) { m_preKey = std::move(hook); }
    void setOnEnter(std::function<void()> callback) { m_onEnter = std::move(callback); }
    void setOnBackspaceEmpty(std::function<void()> callback) { m_onBackspaceEmpty = std::move(callback); }
    // A key was refused: a raw command the field cannot keep, a line at its length limit.
    void setOnRefused(std::function<void(const FieldRefusal&)> callback) {
        m_onRefused = std::move(callback);
    }

    // A key: one typed character (UTF-8), or a name: Left Right Up Down Home
    // End Backspace Delete Tab S-Tab Enter S-Left S-Right Escape. Returns
    // false for keys the field leaves to its owner (Tab outside cases).
    // A typed \ opens the raw-TeX entry (see RawTexEntry).
    bool key(std::string_view key);
    // The word timer fired while the field has focus.
    void timerFired();
    // Drops any pending word and subscript typing: after an outside setTex,
    // on focus loss, or when the raw-TeX mode starts.
    void reset();
    // True while a word waits for its timer: the widget restarts it after each key.
    bool wordPending() const { return m_words.pending(); }
    // The command name being typed after \, while the raw-TeX entry is open.
    std::optional<std::string> rawTex() const;

private:
    void replaceWord(const WordReplacement& r, std::string_view key);
    bool namedKey(std::string_view key);

    MathFieldModel* m_model;
    WordShortcutState m_words;
    RawTexEntry m_raw;
    bool m_inSubscript = false;
    std::function<bool(std::string_view)> m_preKey;
    std::function<void()> m_onEnter;
    std::function<void()> m_onBackspaceEmpty;
    std::function<void(const FieldRefusal&)> m_onRefused;
};

// "ab{Left}" -> a, b, Left: one typed character each, or a key name in
// braces (Timer for the word timer); a brace that starts no name is typed.
std::vector<std::string> splitKeys(std::string_view keys);

} // namespace input
