// Tape entries: results turned into entries, and the stored list cleaned.
#include "input/calculator/tape_entry.h"

#include "engine/display/exact_form.h"

#include <nlohmann/json.hpp>

#include <set>

namespace input {

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }

// Cut at a character boundary: the stored limit is the line's, counted in
// UTF-8 bytes here as a bound that is never below the line's own.
std::string cut(std::string text) {
    if (text.size() <= kTapeTextLimit) return text;
    std::size_t end = kTapeTextLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

bool isStoredId(const std::string& id) {
    if (id.empty() || id.size() > 8) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

std::optional<std::string> optionalText(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return cut(it->get<std::string>());
}

bool flag(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

std::optional<TapeEntry> entryOfResult(const engine::LineResult& r) {
    using engine::LineStatus;
    TapeEntry e;
    switch (r.status) {
    case LineStatus::Value:
        e.text = r.text;
        e.exact = r.exact;
        if (!e.exact && r.value && r.value->isRealNumber()) e.exact = engine::exactText(r.value->num().re);
        return e;
    case LineStatus::Symbolic:
        e.text = r.text;
        e.math = true;
        e.constant = r.constant;
        return e;
    case LineStatus::Solved:
        e.text = r.text;
        e.math = true;
        return e;
    case LineStatus::Function: {
        std::string params;
        for (const auto& p : r.params) params += (params.empty() ? "" : ", ") + p;
        e.text = params.empty() ? "function" : "function of " + params;
        e.note = true;
        return e;
    }
    case LineStatus::Relation: e.text = r.holds ? "True" : "False"; return e;
    case LineStatus::Empty:
    case LineStatus::Error:
    case LineStatus::Pending:
    case LineStatus::Curve:
    case LineStatus::Equation: return std::nullopt;
    }
    return std::nullopt;
}

std::string definedName(std::string_view text) {
    std::size_t k = 0;
    auto spaces = [&] {
        std::size_t start = k;
        while (k < text.size() && text[k] == ' ') ++k;
        return k > start;
    };
    spaces();
    for (std::string_view keyword : {"let", "const"}) {
        if (text.substr(k, keyword.size()) == keyword) {
            std::size_t after = k + keyword.size();
            std::size_t save = k;
            k = after;
            if (spaces()) break;
            k = save;
        }
    }
    if (k >= text.size() || !isNameStart(text[k])) return "";
    std::size_t start = k;
    while (k < text.size() && isNameChar(text[k])) ++k;
    std::string name(text.substr(start, k - start));
    if (k < text.size() && text[k] == '(') {
        std::size_t close = text.find(')', k);
        if (close == std::string_view::npos) return "";
        k = close + 1;
    }
    spaces();
    if (k >= text.size() || text[k] != '=') return "";
    if (k + 1 < text.size() && text[k + 1] == '=') return "";
    if (name == "ans" || name == "x" || name == "y") return "";
    return name;
}

bool mentionsAns(std::string_view text) {
    for (std::size_t at = text.find("ans"); at != std::string_view::npos; at = text.find("ans", at + 1)) {
        bool before = at > 0 && isNameChar(text[at - 1]);
        bool after = at + 3 < text.size() && isNameChar(text[at + 3]);
        if (!before && !after) return true;
    }
    return false;
}

bool isPlainNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '/' || c == 'e' || c == ' '))
            return false;
    return true;
}

std::vector<TapeEntry> readTape(const nlohmann::json& stored) {
    std::vector<TapeEntry> out;
    if (!stored.is_array()) return out;
    // Only the newest entries can survive: look at no more than those.
    std::vector<const nlohmann::json*> usable;
    for (auto it = stored.rbegin(); it != stored.rend() && usable.size() < kTapeLimit; ++it) {
        const auto& j = *it;
        if (!j.is_object()) continue;
        auto source = j.find("source");
        auto text = j.find("text");
        if (source == j.end() || !source->is_string() || text == j.end() || !text->is_string()) continue;
        usable.push_back(&j);
    }
    std::set<std::string> seen;
    for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
        const auto& j = **it;
        TapeEntry e;
        e.id = optionalText(j, "id").value_or("");
        if (!isStoredId(e.id) || !seen.insert(e.id).second) e.id.clear();
        e.source = cut(j["source"].get<std::string>());
        e.text = cut(j["text"].get<std::string>());
        e.exact = optionalText(j, "exact");
        e.math = flag(j, "math");
        e.note = flag(j, "note");
        e.constant = flag(j, "constant");
        e.def = optionalText(j, "def");
        if (e.def && definedName(e.source) != *e.def) e.def.reset();
        out.push_back(std::move(e));
    }
    return out;
}

std::string writeTape(const std::vector<TapeEntry>& tape) {
    nlohmann::json out = nlohmann::json::array();
    std::size_t first = tape.size() > kTapeLimit ? tape.size() - kTapeLimit : 0;
    for (std::size_t k = first; k < tape.size(); ++k) {
        const TapeEntry& e = tape[k];
        nlohmann::json j{{"id", e.id}, {"source", e.source}, {"text", e.text}};
        if (e.exact) j["exact"] = *e.exact;
        if (e.math) j["math"] = true;
        if (e.note) j["note"] = true;
        if (e.constant) j["constant"] = true;
        if (e.def) j["def"] = *e.def;
        out.push_back(std::move(j));
    }
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace input
