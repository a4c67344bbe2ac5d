// The field's raw-TeX entry: typing \ starts a command name, letters extend
// it, and the first other key commits it (a known template with its
// placeholders) or Escape drops it. While it is open no other key rule runs.
// Commands the field cannot keep as they are never reach it: \left and
// \right give way to the field's own brackets (\left| is |), and \begin,
// \end and the text commands are refused with a hint.
#pragma once

#include "input/mathfield/field_refusal.h"
#include "input/mathfield/shortcut_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace input {

class RawTexEntry {
public:
    explicit RawTexEntry(const ShortcutTable& table) : m_table(&table) {}

    struct Outcome {
        bool consumed = false;               // false: the key acts as usual afterwards
        std::optional<std::string> insert;   // TeX to insert, placeholders selected
        std::optional<FieldRefusal> refused; // why nothing was inserted, for the person
    };

    bool active() const { return m_active; }
    // The name typed so far, without the backslash.
    const std::string& name() const { return m_name; }
    void start();
    void cancel();
    // Keys as FieldKeyRouter names them. Only called while active.
    Outcome key(std::string_view key);

private:
    std::string commandTex(std::string_view name) const;

    const ShortcutTable* m_table;
    bool m_active = false;
    std::string m_name;
};

} // namespace input
