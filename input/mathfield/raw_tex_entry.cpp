// Raw command entry: a name of letters, committed by the first other key.
#include "input/mathfield/raw_tex_entry.h"

#include <cctype>
#include <initializer_list>
#include <optional>

namespace input {

namespace {

bool isAsciiLetter(std::string_view key) {
    return key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]));
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// Sizing and pairing commands: the bracket key after them is the field's own
// matched pair, which reads back as the same bracket.
bool isDelimiterCommand(std::string_view name) {
    return isOneOf(name, {"left", "right", "middle", "big", "Big", "bigg", "Bigg", "bigl", "bigr", "Bigl",
                          "Bigr", "biggl", "biggr", "Biggl", "Biggr"});
}

// Commands whose meaning is in an argument or a block the entry cannot
// type: kept alone they would read back as something else.
std::optional<FieldRefusal> refusal(std::string_view name) {
    if (name == "begin" || name == "end")
        return FieldRefusal{FieldRefusal::Kind::BlockCommand, std::string(name)};
    if (isOneOf(name, {"operatorname", "text", "mathrm", "mathit", "mathbf", "mathbb", "mathsf", "mathcal",
                       "Bbb", "textrm", "textit", "textbf", "mbox"}))
        return FieldRefusal{FieldRefusal::Kind::TextCommand, std::string(name)};
    return std::nullopt;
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
    if (name == "dfrac" || name == "tfrac") name = "frac";
    if (name == "dbinom" || name == "tbinom") name = "binom";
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
        return {true, std::nullopt, std::nullopt};
    }
    if (key == "Escape") {
        cancel();
        return {true, std::nullopt, std::nullopt};
    }
    if (key == "Backspace") {
        if (m_name.empty()) cancel();
        else m_name.pop_back();
        return {true, std::nullopt, std::nullopt};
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
    } else if (isDelimiterCommand(m_name)) {
        out.consumed = ends; // \left( is the field's own (, \right) steps over it
    } else if (auto why = refusal(m_name)) {
        out.consumed = ends;
        out.refused = std::move(why);
    } else {
        out.consumed = ends;
        out.insert = commandTex(m_name);
    }
    cancel();
    return out;
}

} // namespace input
