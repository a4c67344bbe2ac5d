// Raw command entry: a name of letters, committed by the first other key.
#include "input/mathfield/raw_tex_entry.h"

#include <cctype>

namespace input {

namespace {

bool isAsciiLetter(std::string_view key) {
    return key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]));
}

} // namespace

void RawTexEntry::start() {
    m_active = true;
    m_name.clear();
}

void RawTexEntry::cancel() {
    m_active = false;
    m_name.clear();
}

// A command the table has a template for (\frac, \sqrt, \vec...) comes with
// its placeholders; any other name is inserted as it is.
std::string RawTexEntry::commandTex(std::string_view name) const {
    const std::string command = "\\" + std::string(name);
    const auto it = m_table->find(name);
    if (it != m_table->end()) {
        const std::string& tex = it->second.tex;
        const bool template_ = tex.compare(0, command.size(), command) == 0 && tex.size() > command.size() &&
                               (tex[command.size()] == '{' || tex[command.size()] == '[');
        if (template_) return tex;
    }
    return command;
}

RawTexEntry::Outcome RawTexEntry::key(std::string_view key) {
    if (!m_active) return {};
    if (isAsciiLetter(key)) {
        m_name += key;
        return {true, std::nullopt};
    }
    if (key == "Escape") {
        cancel();
        return {true, std::nullopt};
    }
    if (key == "Backspace") {
        if (m_name.empty()) cancel();
        else m_name.pop_back();
        return {true, std::nullopt};
    }
    const bool ends = key == " " || key == "Enter" || key == "Tab";
    Outcome out;
    if (m_name.empty()) {
        // \ then a sign: TeX's control symbols (\{ \, \;); \ then space: a backslash.
        // Another key (a digit, a letter of another script, an arrow) finds
        // a lone backslash: typed as one if it types, else dropped.
        const bool sign = key.size() == 1 && std::ispunct(static_cast<unsigned char>(key[0]));
        const bool named = key.size() > 1 && static_cast<unsigned char>(key[0]) < 0x80;
        out.consumed = sign || ends;
        if (sign && key != "\\") out.insert = "\\" + std::string(key);
        else if (!named || ends) out.insert = "\\backslash";
    } else {
        out.consumed = ends;
        out.insert = commandTex(m_name);
    }
    cancel();
    return out;
}

} // namespace input
