// Reading, cleaning and writing the state record. Whatever the stored text
// holds, reading gives a usable record: bad fields fall back field by field.
#include "app/state/state_record.h"

#include "app/state/bounded_json.h"

#include "engine/syntax/utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

namespace app {
namespace {

using nlohmann::json;

// A character's position is its value as a digit, so the order matters: wholeInBase finds 'f' at
// 15. Ids are drawn from the same set and checked against it, which makes valid ids lower case
// only.
constexpr std::string_view kIdAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// Lengths count UTF-16 units, as the editor does; a cut never splits a character.
std::string cutText(const std::string& text, std::size_t limit) {
    // Valid UTF-8 never takes fewer bytes than UTF-16 units, so a text this short needs no
    // decoding.
    if (text.size() <= limit) return text;
    std::size_t units = 0;
    for (const auto& cp : engine::decodeUtf8(text)) {
        units += cp.value >= 0x10000 ? 2 : 1;
        // The character that crosses the limit is dropped whole: with limit 3, "ab" followed by an
        // emoji counts 1, 2, 4 units and is cut at byte 2, leaving "ab".
        if (units > limit) return text.substr(0, static_cast<std::size_t>(cp.byteOffset));
    }
    return text;
}

// U+FEFF counts as space here and U+0085 does not, whatever engine::isUnicodeSpace answers for
// them.
bool isTrimmedSpace(char32_t cp) { return cp == 0xFEFF || (cp != 0x85 && engine::isUnicodeSpace(cp)); }

// Spaces are found by code point, then mapped back to byte offsets, so multi-byte spaces go whole
// and the inner text is copied unchanged.
std::string trim(std::string_view text) {
    const auto cps = engine::decodeUtf8(text);
    std::size_t first = 0;
    std::size_t last = cps.size();
    while (first < last && isTrimmedSpace(cps[first].value)) ++first;
    while (last > first && isTrimmedSpace(cps[last - 1].value)) --last;
    // Empty and all-space texts must leave here, because cps[last - 1] below needs at least one
    // character.
    if (first == last) return {};
    const auto begin = static_cast<std::size_t>(cps[first].byteOffset);
    const auto end = static_cast<std::size_t>(cps[last - 1].byteOffset + cps[last - 1].byteLength);
    return std::string(text.substr(begin, end - begin));
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, or it would match at every position
    // without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads unsigned digits of either case: "ff" in base 16 gives 15, then 15 * 16 + 15 = 255. Summing
// in a double means a very long run loses precision and may reach infinity, which numberFromCell
// turns away.
std::optional<double> wholeInBase(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    double value = 0;
    for (char c : digits) {
        const auto at = kIdAlphabet.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        // A character can be in the alphabet and still be no digit of this base, such as '8' in
        // base 8.
        if (at == std::string_view::npos || static_cast<int>(at) >= base) return std::nullopt;
        value = value * base + static_cast<double>(at);
    }
    return value;
}

// The power of ten of a decimal's first non-zero digit ("0.05" gives -2).
long long decimalExponent(std::string_view body) {
    const auto ePos = body.find_first_of("eE");
    const std::string_view mantissa = body.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view digits = body.substr(ePos + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        // Capped at a thousand million, so an exponent of any length cannot overflow;
        // numberFromCell has already checked that these are all digits.
        for (char c : digits) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    const auto point = mantissa.find('.');
    const long long intDigits =
        static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    long long index = 0;
    for (char c : mantissa) {
        if (c == '.') continue;
        // For "12.5e400" there are two digits before the point and the first is non-zero, so the
        // answer is 2 - 1 - 0 + 400 = 401. Each leading zero lowers it by one.
        if (c != '0') return intDigits - 1 - index + exponent;
        ++index;
    }
    // A negative answer puts zero on the tiny side of the caller's test.
    return -1; // zero
}

// A cell's number as typed: a signed decimal (".5", "5.", "1e-3") or an
// unsigned 0x/0o/0b whole number; nothing else, and never a non-finite value.
std::optional<double> numberFromCell(std::string_view text) {
    // "0x" alone is too short for this branch and fails in the decimal scan below; so does
    // "-0x10", since its first character is the sign.
    if (text.size() > 2 && text[0] == '0') {
        const char prefix = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
        const int base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 0;
        // Once a prefix is recognised the answer is settled here, and a bad digit does not lead to
        // a second try as a decimal. "0e5" has base 0 and goes on to the decimal scan.
        if (base) {
            auto value = wholeInBase(text.substr(2), base);
            return value && std::isfinite(*value) ? value : std::nullopt;
        }
    }
    std::size_t i = 0;
    bool negative = false;
    // The sign is taken off first because std::from_chars does not accept a leading '+'; a minus
    // is put back at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
    }
    // Refuses texts without a digit before the exponent: "", "-", "." and "e5".
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t expStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == expStart) return std::nullopt;
    }
    // The whole text must be used up, so "12px" and "1 2" are no numbers. The scan also keeps out
    // words such as "inf" and "nan", which std::from_chars would take.
    if (i != text.size()) return std::nullopt;

    const std::string_view body = text.substr(start);
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars gives the same error for too large and too small and leaves value untouched, so
    // the power of ten decides: "1e999" gives 999 and is refused, "1e-999" gives -999 and becomes
    // 0.
    if (ec == std::errc::result_out_of_range) {
        // Beyond the doubles: tiny magnitudes read as zero, huge ones are infinite.
        if (decimalExponent(body) >= 0) return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

bool isFiniteNumber(const json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// Only a JSON true counts; 1, "true" and a missing field all read as false.
bool isExactlyTrue(const json& object, const char* field) {
    const auto it = object.find(field);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The pointer refers into object and holds only while object lives unchanged. A value that is no
// JSON object has no fields, so the answer is then null as well.
const json* field(const json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Accepts '#' with exactly six hex digits, or "c1" to "c9", and gives them in lower case:
// "#FFAA00" becomes "#ffaa00". The short form "#fff" is refused.
std::optional<std::string> cleanColor(const json& value) {
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
            return isDigit(c) || (c >= 'a' && c <= 'f');
        }))
        return text;
    if (text.size() == 2 && text[0] == 'c' && text[1] >= '1' && text[1] <= '9') return text;
    return std::nullopt;
}

// Both bounds are allowed values. A number outside them is dropped, not clamped: a width of 20
// leaves the width unset rather than 12.
std::optional<double> numberIn(const json& object, const char* name, double lo, double hi) {
    const json* value = field(object, name);
    if (!value || !isFiniteNumber(*value)) return std::nullopt;
    const double x = value->get<double>();
    return x >= lo && x <= hi ? std::optional<double>(x) : std::nullopt;
}

std::optional<Look> cleanLook(const json& value) {
    if (!value.is_object()) return std::nullopt;
    Look look;
    if (const json* color = field(value, "color")) look.color = cleanColor(*color);
    if (const json* dash = field(value, "dash"); dash && dash->is_string())
        look.dash = dashFromText(dash->get<std::string>());
    look.width = numberIn(value, "width", 0.5, 12);
    look.fill = numberIn(value, "fill", 0, 1);
    look.hidden = isExactlyTrue(value, "hidden");
    look.exact = isExactlyTrue(value, "exact");
    // When no field survives, the line gets no look at all, the same as if none had been stored.
    return look.empty() ? std::nullopt : std::optional<Look>(look);
}

std::optional<SliderSettings> cleanSlider(const json& value) {
    if (!value.is_object()) return std::nullopt;
    // Infinite bounds let every finite number through, so min and max are checked only for being
    // numbers.
    const double inf = HUGE_VAL;
    SliderSettings slider;
    slider.min = numberIn(value, "min", -inf, inf);
    slider.max = numberIn(value, "max", -inf, inf);
    slider.step = numberIn(value, "step", 0, inf);
    // numberIn lets its lower bound 0 through, but a step must be above zero, so 0 is removed
    // here; speed is treated likewise.
    if (slider.step && *slider.step <= 0) slider.step.reset();
    slider.speed = numberIn(value, "speed", 0, 20);
    if (slider.speed && *slider.speed <= 0) slider.speed.reset();
    return slider.empty() ? std::nullopt : std::optional<SliderSettings>(slider);
}

std::vector<std::string> stringCells(const json& column) {
    std::vector<std::string> cells;
    for (const auto& cell : column) {
        // The limit counts the cells kept, not the elements looked at.
        if (cells.size() == kTableColumnLimit) break;
        if (cell.is_string()) cells.push_back(cell.get<std::string>());
    }
    return cells;
}

std::optional<Table> cleanTable(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const json* x = field(value, "x");
    const json* y = field(value, "y");
    if (!x || !y || !x->is_array() || !y->is_array()) return std::nullopt;
    Table table{stringCells(*x), stringCells(*y)};
    // Both columns leave with the same number of rows, and at least one: three x cells and one y
    // cell give y two empty cells, and two empty arrays give one blank row.
    const std::size_t rows = std::max<std::size_t>({table.x.size(), table.y.size(), 1});
    table.x.resize(rows);
    table.y.resize(rows);
    return table;
}

std::optional<Folder> cleanFolder(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const json* title = field(value, "title");
    // A folder without a text title is refused whole; cleanLine then keeps the line only if it
    // holds something else.
    if (!title || !title->is_string()) return std::nullopt;
    return Folder{cutText(title->get<std::string>(), kFolderTitleLimit), isExactlyTrue(value, "collapsed"),
                  isExactlyTrue(value, "hidden")};
}

// A stored id as text: strings as they are, numbers in their shortest form.
std::optional<std::string> storedId(const json& line) {
    const json* id = field(line, "id");
    if (!id) return std::nullopt;
    if (id->is_string()) return id->get<std::string>();
    // A stored 12 becomes "12" and can be kept, while 1.5 becomes "1.5", whose point fails
    // isValidId, so claimId replaces it.
    if (isFiniteNumber(*id)) return shortestNumberText(id->get<double>());
    return std::nullopt;
}

// Asks again until an id is both valid and unused, so it ends only if the source eventually gives
// one. The id is not added to taken; that is left to the caller.
std::string freshId(IdSource& ids, const std::set<std::string>& taken) {
    for (;;) {
        std::string id = ids.newId();
        if (isValidId(id) && !taken.count(id)) return id;
    }
}

// The stored id when it is well formed and not yet used, else a new one.
std::string claimId(const std::optional<std::string>& stored, IdSource& ids, std::set<std::string>& taken) {
    // The first to claim an id keeps it: if two lines are stored as "a1", the second gets a new
    // id.
    std::string id = stored && isValidId(*stored) && !taken.count(*stored) ? *stored : freshId(ids, taken);
    taken.insert(id);
    return id;
}

// The stored object, or an empty one when the text holds none (an empty
// text is a fresh start, not damage).
json objectOrEmpty(std::string_view text, StateReadReport& report) {
    if (text.empty()) return json::object();
    JsonReading reading = readBoundedJson(text);
    // Well-formed JSON that is no object, such as "[]", counts as unreadable too.
    if (!reading.ok() || !reading.value.is_object()) {
        report.unreadable = true;
        return json::object();
    }
    report.repairedText = reading.repairedText;
    return std::move(reading.value);
}

// Only the first two letters count, in either case, so "ko-KR" and "KO" both match.
bool startsWithKo(std::string_view language) {
    return language.size() >= 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'k' &&
           std::tolower(static_cast<unsigned char>(language[1])) == 'o';
}

} // namespace

RandomIdSource::RandomIdSource() : m_engine(std::random_device{}()) {}

std::string RandomIdSource::newId() {
    // Both ends of this distribution are included, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, kIdAlphabet.size() - 1);
    std::string id(kIdLength, '0');
    for (char& c : id) c = kIdAlphabet[pick(m_engine)];
    return id;
}

// Refuses an empty id, one longer than kIdLength, and any character outside the alphabet, capitals
// included.
bool isValidId(std::string_view id) {
    return !id.empty() && id.size() <= kIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return kIdAlphabet.find(c) != std::string_view::npos;
    });
}

std::string_view dashText(Dash dash) {
    switch (dash) {
    case Dash::Solid: return "solid";
    case Dash::Dashed: return "dashed";
    case Dash::Dotted: return "dotted";
    }
    // Reached only by a value that is none of the enumerators.
    return "solid";
}

// Compares with what dashText writes, so reading and writing share one spelling, matched exactly.
// A new Dash must be added to this list too, or its text would not be read back.
std::optional<Dash> dashFromText(std::string_view text) {
    for (Dash dash : {Dash::Solid, Dash::Dashed, Dash::Dotted})
        if (dashText(dash) == text) return dash;
    return std::nullopt;
}

std::string_view languageText(Language lang) { return lang == Language::Ko ? "ko" : "en"; }

std::optional<Language> languageFromText(std::string_view text) {
    if (text == "en") return Language::En;
    if (text == "ko") return Language::Ko;
    return std::nullopt;
}

std::string_view themeText(Theme theme) {
    switch (theme) {
    case Theme::System: return "system";
    case Theme::Light: return "light";
    case Theme::Dark: return "dark";
    }
    return "system";
}

// Works like dashFromText: a new Theme needs an entry in this list as well as in themeText.
std::optional<Theme> themeFromText(std::string_view text) {
    for (Theme theme : {Theme::System, Theme::Light, Theme::Dark})
        if (themeText(theme) == text) return theme;
    return std::nullopt;
}

// Follows JavaScript's layout of numbers: plain digits up to 21 places before the point, an
// exponent beyond that or below 0.000001. So 1e20 is written out in full, 1e21 gives "1e+21" and
// 1e-7 gives "1e-7".
std::string shortestNumberText(double x) {
    if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : x > 0 ? "Infinity" : "-Infinity";
    // Negative zero is written without its sign.
    if (x == 0) return "0";
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (isDigit(c)) digits += c;
    int exponent = 0;
    const auto expText = sci.substr(ePos + 1);
    // from_chars reads a '-' but not a '+', so the plus of "e+03" is stepped over.
    std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exponent);

    const int k = static_cast<int>(digits.size());
    // 1500 arrives as "1.5e+03": digits "15", k = 2, n = 4, so two zeros are appended. 12.5 has
    // digits "125" and n = 2, so the point goes after "12". 0.05 has digits "5" and n = -1, giving
    // "0." with one zero and then "5".
    const int n = exponent + 1; // x = 0.digits × 10^n
    std::string text = x < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text +=
            digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        text += digits.substr(0, 1);
        if (k > 1) text += "." + digits.substr(1);
        text += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
    }
    return text;
}

// Builds the source of a table line. A row counts only when both cells are numbers, so the two
// lists stay equally long: x "1", "2", "a" with y "3", "", "5" gives "points([1], [3])".
std::string tablePointsText(const Table& table) {
    std::string xs, ys;
    const std::size_t rows = std::max(table.x.size(), table.y.size());
    for (std::size_t row = 0; row < rows; ++row) {
        auto cell = [row](const std::vector<std::string>& column) -> std::optional<double> {
            if (row >= column.size()) return std::nullopt;
            // numberFromCell knows only the ASCII hyphen, so the typographic minus sign is changed
            // to it first.
            const std::string text = replaceAll(trim(column[row]), "\u2212", "-");
            return text.empty() ? std::nullopt : numberFromCell(text);
        };
        const auto x = cell(table.x);
        const auto y = cell(table.y);
        if (!x || !y) continue;
        // Both lists grow together, so testing one tells whether a separator is needed in both.
        if (!xs.empty()) {
            xs += ", ";
            ys += ", ";
        }
        xs += shortestNumberText(*x);
        ys += shortestNumberText(*y);
    }
    if (xs.empty()) return {};
    return "points([" + xs + "], [" + ys + "])";
}

// Cleans one stored line, or answers nothing when no usable part is left. A bad look or slider
// costs only itself. A table or note rules out a folder, while a note and a table may stand
// together.
std::optional<LineRecord> cleanLine(const json& value) {
    if (!value.is_object()) return std::nullopt;
    LineRecord line;
    if (const json* look = field(value, "look")) line.look = cleanLook(*look);
    if (const json* slider = field(value, "slider")) line.slider = cleanSlider(*slider);
    if (const json* table = field(value, "table")) line.table = cleanTable(*table);
    if (const json* note = field(value, "note"); note && note->is_string())
        line.note = cutText(note->get<std::string>(), kSourceLimit);
    if (!line.note && !line.table)
        if (const json* folder = field(value, "folder")) line.folder = cleanFolder(*folder);

    const json* source = field(value, "source");
    const bool hasSource = source && source->is_string();
    if (!hasSource && !line.note && !line.folder && !line.table) return std::nullopt;
    // A table's source is always worked out anew from its cells, and a stored source beside it is
    // ignored. Notes and folders keep an empty source. In the last case source is known to be
    // text, because the check above has returned otherwise.
    if (line.table) line.source = tablePointsText(*line.table);
    else if (!line.note && !line.folder) line.source = cutText(source->get<std::string>(), kSourceLimit);
    return line;
}

// Optional parts are written only when set and flags only when true, which cleanLine reads back as
// the same values. The source is written even when empty.
json lineToJson(const LineRecord& line) {
    json out = json::object();
    if (!line.id.empty()) out["id"] = line.id;
    out["source"] = line.source;
    if (line.look && !line.look->empty()) {
        json look = json::object();
        const Look& l = *line.look;
        if (l.color) look["color"] = *l.color;
        if (l.dash) look["dash"] = dashText(*l.dash);
        if (l.width) look["width"] = *l.width;
        if (l.fill) look["fill"] = *l.fill;
        if (l.hidden) look["hidden"] = true;
        if (l.exact) look["exact"] = true;
        out["look"] = look;
    }
    if (line.slider && !line.slider->empty()) {
        json slider = json::object();
        const SliderSettings& s = *line.slider;
        if (s.min) slider["min"] = *s.min;
        if (s.max) slider["max"] = *s.max;
        if (s.step) slider["step"] = *s.step;
        if (s.speed) slider["speed"] = *s.speed;
        out["slider"] = slider;
    }
    if (line.table) out["table"] = json{{"x", line.table->x}, {"y", line.table->y}};
    if (line.note) out["note"] = *line.note;
    if (line.folder) {
        json folder{{"title", line.folder->title}};
        if (line.folder->collapsed) folder["collapsed"] = true;
        if (line.folder->hidden) folder["hidden"] = true;
        out["folder"] = folder;
    }
    return out;
}

// Works on its own copy, so the caller's line keeps its id; lineToJson leaves out an id that is
// empty.
LineRecord stripId(LineRecord line) {
    line.id.clear();
    return line;
}

// A note, folder or table counts even when it is blank itself.
bool hasContent(const LineRecord& line) {
    return !trim(line.source).empty() || line.note || line.folder || line.table;
}

void addHistoryEntry(std::vector<HistoryEntry>& history, const std::string& source, const std::string& text,
                     IdSource& ids) {
    if (trim(source).empty()) return;
    // Only the newest entry is compared, so a repeat straight after itself is skipped, but A, B, A
    // gives three entries.
    if (!history.empty() && history.front().source == source && history.front().text == text) return;
    std::set<std::string> taken;
    for (const auto& entry : history) taken.insert(entry.id);
    history.insert(history.begin(), HistoryEntry{freshId(ids, taken), source, text});
    // The newest entry is at the front, so shortening the list drops the oldest.
    if (history.size() > kHistoryLimit) history.resize(kHistoryLimit);
}

StateRecord readStateRecord(std::string_view jsonText, const StateDefaults& defaults, IdSource& ids) {
    StateReadReport report;
    return readStateRecord(jsonText, defaults, ids, report);
}

StateRecord readStateRecord(std::string_view jsonText, const StateDefaults& defaults, IdSource& ids,
                            StateReadReport& report) {
    // Clears whatever an earlier reading left in the caller's report, so the counts belong to this
    // text alone.
    report = StateReadReport{};
    // The field pointers below refer into this object, so it has to live until the record is
    // filled.
    const json stored = objectOrEmpty(jsonText, report);
    StateRecord record;

    std::set<std::string> lineIds;
    const json* lines = field(stored, "lines");
    if (lines && !lines->is_array()) {
        report.droppedFields = true;
    } else if (lines) {
        record.lines.reserve(std::min(lines->size(), kStoredLineLimit));
        for (const auto& element : *lines) {
            auto line = cleanLine(element);
            if (!line) {
                ++report.droppedLines;
                continue;
            }
            // The limit is checked after cleaning, so an unusable line past it counts as dropped,
            // not as beyond the limit. The loop runs on to count the rest.
            if (record.lines.size() == kStoredLineLimit) {
                ++report.linesBeyondLimit;
                continue;
            }
            // An id is claimed only for a line that is kept; a dropped line does not use one up.
            line->id = claimId(storedId(element), ids, lineIds);
            record.lines.push_back(std::move(*line));
        }
    }
    // The record has at least one line, even when the store was empty or every line was dropped.
    if (record.lines.empty())
        record.lines.push_back(LineRecord{claimId(std::nullopt, ids, lineIds), {}, {}, {}, {}, {}, {}});

    // History has its own set, so an entry and a line may share an id.
    std::set<std::string> historyIds;
    const json* history = field(stored, "history");
    if (history && !history->is_array()) {
        report.droppedFields = true;
    } else if (history) {
        for (const auto& element : *history) {
            if (record.history.size() == kHistoryLimit) break;
            const json* source = element.is_object() ? field(element, "source") : nullptr;
            const json* text = element.is_object() ? field(element, "text") : nullptr;
            if (!source || !source->is_string() || !text || !text->is_string()) {
                ++report.droppedHistory;
                continue;
            }
            record.history.push_back(HistoryEntry{claimId(storedId(element), ids, historyIds),
                                                  cutText(source->get<std::string>(), kHistoryTextLimit),
                                                  cutText(text->get<std::string>(), kHistoryTextLimit)});
        }
    }

    const json* settings = field(stored, "settings");
    if (settings && !settings->is_object()) {
        report.droppedFields = true;
    } else if (settings) {
        for (const auto& [name, value] : settings->items()) {
            if (name == "angle") {
                if (value.is_string())
                    if (auto unit = engine::angleUnitFromText(value.get<std::string>()))
                        record.settings.angle = *unit;
            } else if (name == "complex") {
                if (value.is_boolean()) record.settings.complex = value.get<bool>();
            } else {
                // Settings not known here are carried along as they are, and writeStateRecord
                // writes them back.
                record.settingsExtra[name] = value;
            }
        }
    }

    // The fallback is set first and a readable stored value then replaces it; an unknown language
    // leaves the system's choice. The keypad is handled the same way.
    record.lang = startsWithKo(defaults.systemLanguage) ? Language::Ko : Language::En;
    if (const json* lang = field(stored, "lang"); lang && lang->is_string())
        record.lang = languageFromText(lang->get<std::string>()).value_or(record.lang);
    record.keypad = defaults.touchFirst;
    if (const json* keypad = field(stored, "keypad"); keypad && keypad->is_boolean())
        record.keypad = keypad->get<bool>();
    if (const json* theme = field(stored, "theme"); theme && theme->is_string())
        record.theme = themeFromText(theme->get<std::string>()).value_or(Theme::System);
    return record;
}

std::string writeStateRecord(const StateRecord& record) {
    json lines = json::array();
    for (const auto& line : record.lines) lines.push_back(lineToJson(line));
    json history = json::array();
    for (const auto& entry : record.history)
        history.push_back(json{{"id", entry.id}, {"source", entry.source}, {"text", entry.text}});
    // Starts from the carried settings and then sets the known ones, so the record's own angle and
    // complex win over any of the same name.
    json settings = record.settingsExtra.is_object() ? record.settingsExtra : json::object();
    settings["angle"] = engine::angleUnitText(record.settings.angle);
    settings["complex"] = record.settings.complex;
    const json out{{"lines", lines},          {"history", history},
                   {"settings", settings},    {"lang", languageText(record.lang)},
                   {"keypad", record.keypad}, {"theme", themeText(record.theme)}};
    // Invalid UTF-8 in a text becomes U+FFFD; with the library's default handler dump would throw
    // instead. The output is compact, with non-ASCII characters left unescaped.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Answers only an explicit light or dark. System, an unknown name, a missing field and unreadable
// text all give nothing, and no other part of the record is cleaned.
std::optional<Theme> themeAtStartUp(std::string_view stateJsonText) {
    StateReadReport ignored;
    const json stored = objectOrEmpty(stateJsonText, ignored);
    const json* theme = field(stored, "theme");
    if (!theme || !theme->is_string()) return std::nullopt;
    const auto parsed = themeFromText(theme->get<std::string>());
    return parsed == Theme::System ? std::nullopt : parsed;
}

} // namespace app
