// Key rules applied before the model sees a key.
#include "input/mathfield/field_key_router.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace input {

namespace {

// Passes each key through a fixed chain of rules, where an earlier rule can consume it: timer,
// owner's hook, raw entry, word shortcuts, subscript exit, then typing or a named key. The raw
// entry, the pending word and the subscript flag carry state from one key to the next, and reset()
// clears all three. A key counts as typed text when its size equals the UTF-8 length its first
// byte announces, so "L" is a character and "Left" is a name.
bool isCharacterKey(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return key.size() == n;
}

// ASCII only, since a longer UTF-8 character fails the size test. The cast keeps a negative char
// out of isalnum, which is undefined for it.
bool isLetterOrDigit(std::string_view key) {
    return key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]));
}

constexpr std::array<std::string_view, 15> kNamedKeys = {"Left",  "Right",     "Up",      "Down",   "Home",
                                                         "End",   "Backspace", "Delete",  "Tab",    "S-Tab",
                                                         "Enter", "S-Left",    "S-Right", "Escape", "Timer"};

} // namespace

std::vector<std::string> splitKeys(std::string_view keys) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keys.size();) {
        // Without a closing brace or a known name, the brace falls through as a plain character:
        // "{Foo}" gives five keys.
        if (keys[i] == '{') {
            const std::size_t close = keys.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = keys.substr(i + 1, close - i - 1);
                bool known = false;
                for (std::string_view k : kNamedKeys) known = known || k == name;
                if (known) {
                    out.emplace_back(name);
                    i = close + 1;
                    continue;
                }
            }
        }
        const auto lead = static_cast<unsigned char>(keys[i]);
        // The length is cut to what remains, so a sequence broken off at the end stays in range.
        // It is at least 1, so the loop advances.
        const std::size_t n = std::min<std::size_t>(lead >= 0xF0   ? 4
                                                    : lead >= 0xE0 ? 3
                                                    : lead >= 0xC0 ? 2
                                                                   : 1,
                                                    keys.size() - i);
        out.emplace_back(keys.substr(i, n));
        i += n;
    }
    return out;
}

FieldKeyRouter::FieldKeyRouter(MathFieldModel& model, const ShortcutTable& shortcuts)
    : m_model(&model), m_words(shortcuts), m_raw(shortcuts) {
    // The callback captures this, so the router must stay at its address while the model can call
    // it. m_onRefused is read at call time and may be set later.
    m_model->setOnRefused([this](std::size_t limit) {
        if (m_onRefused) m_onRefused(FieldRefusal{FieldRefusal::Kind::TextLimit, {}, limit});
    });
}

std::optional<std::string> FieldKeyRouter::rawTex() const {
    if (!m_raw.active()) return std::nullopt;
    return m_raw.name();
}

void FieldKeyRouter::replaceWord(const WordReplacement& r, std::string_view key) {
    // A key that is not swallowed is withheld here, because key() goes on to handle it after the
    // replacement.
    m_model->replaceTypedWord(r.letters, r.tex, r.swallowKey ? key : std::string_view());
}

void FieldKeyRouter::reset() {
    m_words.reset();
    m_raw.cancel();
    m_inSubscript = false;
}

void FieldKeyRouter::timerFired() {
    if (auto r = m_words.timerFired()) replaceWord(*r, {});
}

bool FieldKeyRouter::key(std::string_view key) {
    // Tested before the hook, so the hook does not see timer keys.
    if (key == "Timer") {
        timerFired();
        return true;
    }
    if (m_preKey && m_preKey(key)) return true;
    if (m_raw.active()) {
        const RawTexEntry::Outcome o = m_raw.key(key);
        // The insertion comes first, so a key the entry leaves unconsumed acts after the inserted
        // TeX.
        if (o.insert) m_model->insertTex(*o.insert);
        if (o.refused && m_onRefused) m_onRefused(*o.refused);
        if (o.consumed) return true;
    } else if (key == "\\") {
        m_words.reset();
        m_inSubscript = false;
        m_raw.start();
        return true;
    }
    // Runs before the key is typed, so the finished word is replaced ahead of the character that
    // ended it.
    if (auto r = m_words.keyPressed(key)) {
        replaceWord(*r, key);
        if (r->swallowKey) return true;
    }
    // In x_12+ the digits keep the flag, while + clears it and leaves the subscript before being
    // typed. A named key such as Left only clears the flag, and Backspace keeps it.
    if (m_inSubscript && !isLetterOrDigit(key) && key != "Backspace") {
        m_inSubscript = false;
        if (isCharacterKey(key)) m_model->leaveSubscript();
    }
    if (isCharacterKey(key)) {
        m_model->typeText(key);
        if (key == "_") m_inSubscript = true;
        return true;
    }
    return namedKey(key);
}

bool FieldKeyRouter::namedKey(std::string_view key) {
    // False with the caret at the end of the field, so Tab there reaches the final return and goes
    // to the owner.
    const bool inCases = m_model->holdsCases() && !m_model->caretAtEnd();
    if (key == "Left") return m_model->moveLeft(), true;
    if (key == "Right") return m_model->moveRight(), true;
    if (key == "S-Left") return m_model->moveLeft(MathFieldModel::Extend::Yes), true;
    if (key == "S-Right") return m_model->moveRight(MathFieldModel::Extend::Yes), true;
    if (key == "Up") return m_model->moveUp(), true;
    if (key == "Down") return m_model->moveDown(), true;
    if (key == "Home") return m_model->toStart(), true;
    if (key == "End") return m_model->toEnd(), true;
    if (key == "Delete") return m_model->deleteForward(), true;
    if (key == "Backspace") {
        if (m_model->empty()) {
            if (m_onBackspaceEmpty) m_onBackspaceEmpty();
        } else {
            m_model->deleteBackward();
        }
        return true;
    }
    if (key == "Tab" && inCases) {
        // With no further placeholder, Tab still moves the caret on.
        if (!m_model->nextPlaceholder()) m_model->moveRight();
        return true;
    }
    if (key == "S-Tab" && inCases) {
        if (!m_model->previousPlaceholder()) m_model->moveLeft();
        return true;
    }
    if (key == "Enter") {
        // If no row is added, Enter acts as it does outside cases.
        if (inCases && m_model->addCasesRow()) return true;
        if (m_onEnter) m_onEnter();
        return true;
    }
    return false;
}

} // namespace input
