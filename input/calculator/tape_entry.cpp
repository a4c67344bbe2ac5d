// Tape entries: results turned into entries, and the stored list cleaned.
#include "input/calculator/tape_entry.h"

#include "engine/display/exact_form.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <set>

namespace input {

namespace {

// Builds tape entries from calculation results and carries the whole tape to and from JSON text.
// Reading has two stages: TapeReader collects the newest entries while the parser streams, then
// readTape checks what needs more than a single field, namely repeated ids and a def that must
// match its source. definedName serves that second check, and the character tests here decide
// where a name starts and ends for it and for mentionsAns. Text arriving from storage passes
// through cut, so a long field is shortened instead of costing the entry.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }

// Cut at a character boundary: the stored limit is the line's, counted in
// UTF-8 bytes here as a bound that is never below the line's own.
std::string cut(std::string text) {
    if (text.size() <= kTapeTextLimit) return text;
    // text[end] is the first byte to be dropped. If it is a continuation byte, the cut falls
    // inside a character, so end moves back to that character's lead byte and the character goes
    // whole. A three-byte character at bytes 3998 to 4000 leaves 3998 bytes.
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

} // namespace

// Leaves id, source and def at their defaults, since a result carries none of them; the caller has
// to fill them in.
std::optional<TapeEntry> entryOfResult(const engine::LineResult& r) {
    using engine::LineStatus;
    TapeEntry e;
    switch (r.status) {
    case LineStatus::Value:
        e.text = r.text;
        e.exact = r.exact;
        // An exact form already on the result wins. Otherwise one is asked for only when the value
        // is a real number, because just the real part is passed on.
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
        // Parameters x and y give "function of x, y"; with no parameters the text is plain
        // "function".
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

// Walks one cursor, k, over the text: optional keyword, name, optional parameter list, then a
// single equals sign. k never passes the end, so the substr calls can't throw.
std::string definedName(std::string_view text) {
    std::size_t k = 0;
    auto spaces = [&] {
        std::size_t start = k;
        while (k < text.size() && text[k] == ' ') ++k;
        return k > start;
    };
    spaces();
    // A keyword counts only with a space after it. "let a = 5" moves k to the a, while "letter =
    // 5" matches let, finds no space and puts k back, so the name is read as letter.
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
    // The list must touch the name and ends at the first closing parenthesis. In "f(x) = x^2" k
    // jumps from 1 to 4.
    if (k < text.size() && text[k] == '(') {
        std::size_t close = text.find(')', k);
        if (close == std::string_view::npos) return "";
        k = close + 1;
    }
    spaces();
    if (k >= text.size() || text[k] != '=') return "";
    // A double equals sign is a comparison, so "a == 5" defines nothing.
    if (k + 1 < text.size() && text[k + 1] == '=') return "";
    if (name == "ans" || name == "x" || name == "y") return "";
    return name;
}

bool mentionsAns(std::string_view text) {
    // Each hit is tested against its neighbours and the search resumes one character later. In
    // "tans + ans" the hit at 1 is refused for the t before it and the one at 7 is accepted.
    for (std::size_t at = text.find("ans"); at != std::string_view::npos; at = text.find("ans", at + 1)) {
        bool before = at > 0 && isNameChar(text[at - 1]);
        bool after = at + 3 < text.size() && isNameChar(text[at + 3]);
        if (!before && !after) return true;
    }
    return false;
}

// Looks at which characters occur, not at their order, so true does not prove that the text parses
// as a number.
bool isPlainNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '/' || c == 'e' || c == ' '))
            return false;
    return true;
}

namespace {

constexpr std::size_t kStoredTapeBytes = std::size_t{64} << 20;

// Keeps the newest entries of the top-level list as they stream past; values
// nested deeper than an entry's fields only make that field unusable.
class TapeReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // A deque, because each entry past the limit removes one from the front.
    std::deque<TapeEntry> kept;
    // Stays false when the stored text is a lone value such as 5: that parses completely but never
    // reaches open.
    bool isList = false;

    // In these handlers true lets the parser go on, and false ends sax_parse with false.
    bool null() override { return scalar(); }
    bool boolean(bool value) override {
        if (inField()) {
            if (m_key == "math") m_entry.math = value;
            else if (m_key == "note") m_entry.note = value;
            else if (m_key == "constant") m_entry.constant = value;
            else clearField();
        }
        return true;
    }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t& value) override {
        if (!inField()) return true;
        // A later duplicate of a key replaces the earlier value. An id over 8 bytes is emptied
        // here; its characters are checked in readTape.
        if (m_key == "source") m_source = cut(std::move(value));
        else if (m_key == "text") m_text = cut(std::move(value));
        else if (m_key == "id") m_entry.id = value.size() <= 8 ? value : std::string();
        else if (m_key == "exact") m_entry.exact = cut(std::move(value));
        else if (m_key == "def") m_entry.def = cut(std::move(value));
        else clearField();
        return true;
    }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override {
        // Tested before the depth drops, so only the brace that closes the entry itself finishes
        // it, not one closing an object nested inside.
        if (m_depth == 2 && m_inEntry) finishEntry();
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override {
        --m_depth;
        return true;
    }
    bool key(string_t& value) override {
        if (m_depth == 2) m_key = std::move(value);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool inField() const { return m_depth == 2 && m_inEntry; }
    bool scalar() {
        if (inField()) clearField();
        return true;
    }
    bool open(bool object) {
        // Runs before the depth changes, so inField still speaks of the container that holds the
        // new value.
        if (inField()) clearField(); // a field holding a list or an object
        ++m_depth;
        if (m_depth == 1) {
            isList = !object;
            return isList; // anything else is not a tape: stop reading
        }
        // Everything is reset here so that no field leaks from one entry into the next. A list in
        // an entry's place leaves m_inEntry false, and its contents are passed over.
        if (m_depth == 2) {
            m_inEntry = object;
            m_entry = TapeEntry{};
            m_source.reset();
            m_text.reset();
            m_key.clear();
        }
        return true;
    }
    // Returns the current field to its default, even if an earlier duplicate had set it: a text of
    // "4" followed by a second text holding a list ends with no text. Unknown keys change nothing.
    void clearField() {
        if (m_key == "source") m_source.reset();
        else if (m_key == "text") m_text.reset();
        else if (m_key == "id") m_entry.id.clear();
        else if (m_key == "exact") m_entry.exact.reset();
        else if (m_key == "def") m_entry.def.reset();
        else if (m_key == "math") m_entry.math = false;
        else if (m_key == "note") m_entry.note = false;
        else if (m_key == "constant") m_entry.constant = false;
    }
    void finishEntry() {
        m_inEntry = false;
        // Both must be present, but either may be an empty string.
        if (!m_source || !m_text) return;
        m_entry.source = std::move(*m_source);
        m_entry.text = std::move(*m_text);
        kept.push_back(std::move(m_entry));
        if (kept.size() > kTapeLimit) kept.pop_front();
    }

    // 0 outside the list, 1 inside it, 2 inside an entry, 3 or more inside a field's value.
    int m_depth = 0;
    bool m_inEntry = false;
    std::string m_key;
    TapeEntry m_entry;
    // Optional so that a missing field can be told from an empty one, which the plain strings in
    // TapeEntry can't show.
    std::optional<std::string> m_source, m_text;
};

} // namespace

std::optional<std::vector<TapeEntry>> readTape(std::string_view stored) {
    if (stored.size() > kStoredTapeBytes) return std::nullopt;
    TapeReader reader;
    // Text that breaks off or has something after the list fails as a whole, even when complete
    // entries were already collected.
    const bool whole = nlohmann::json::sax_parse(stored, &reader);
    if (!whole || !reader.isList) return std::nullopt;
    std::vector<TapeEntry> out;
    out.reserve(reader.kept.size());
    std::set<std::string> seen;
    for (TapeEntry& e : reader.kept) {
        // The first holder of an id keeps it: "a1", "a1", "B" become "a1" and two empty ids.
        // Entries beyond the limit are gone by now, so they can't claim one.
        if (!isStoredId(e.id) || !seen.insert(e.id).second) e.id.clear();
        if (e.def && definedName(e.source) != *e.def) e.def.reset();
        out.push_back(std::move(e));
    }
    return out;
}

std::string writeTape(const std::vector<TapeEntry>& tape) {
    nlohmann::json out = nlohmann::json::array();
    // With 250 entries writing starts at index 50, and the order stays oldest first.
    std::size_t first = tape.size() > kTapeLimit ? tape.size() - kTapeLimit : 0;
    for (std::size_t k = first; k < tape.size(); ++k) {
        const TapeEntry& e = tape[k];
        nlohmann::json j{{"id", e.id}, {"source", e.source}, {"text", e.text}};
        // Optional fields are written only when set; the reader's defaults stand in for the absent
        // ones.
        if (e.exact) j["exact"] = *e.exact;
        if (e.math) j["math"] = true;
        if (e.note) j["note"] = true;
        if (e.constant) j["constant"] = true;
        if (e.def) j["def"] = *e.def;
        out.push_back(std::move(j));
    }
    // Compact output with non-ASCII characters left as they are. The replace handler substitutes
    // invalid UTF-8, where the default handler would throw and nothing would be written.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace input
