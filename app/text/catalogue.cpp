// Lookups in a text catalogue and the shared compiled-in tables. A lookup
// never fails: anything missing shows its key, so gaps are seen on screen.
#include "app/text/catalogue.h"

#include "app/text/text_tables.h"

namespace app {

namespace {

// Spelled out as ASCII ranges, so the answer doesn't hang on the locale and the bytes of Korean
// letters never count. "{x^2}" is therefore no slot.
bool isSlotChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Null both for a missing key and for a value of another shape, since get_if checks the type held.
// Callers treat the two alike.
template <typename T> const T* find(const CatalogueTable& table, std::string_view key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : std::get_if<T>(&it->second);
}

// One catalogue per table function: a function-local static, built on first
// use, once, safely across threads.
template <CatalogueTable (*Make)()> const Catalogue& built() {
    static const Catalogue instance{Make()};
    return instance;
}

// The name shown for a missing sub-key: "explain" and "note" give "explain.note", which tells
// where the gap is.
std::string joined(std::string_view key, std::string_view subKey) {
    std::string out(key);
    out += '.';
    out += subKey;
    return out;
}

} // namespace

// One pass from left to right. "Edit {line} again" with line = "2+2" gives "Edit 2+2 again"; "{}",
// an unclosed brace or a name not in args is copied as written.
std::string fillTemplate(std::string_view text, const TextArgs& args) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t end = i + 1;
            while (end < text.size() && isSlotChar(text[end])) ++end;
            // The bound is tested before the character is read, and the last condition rules out
            // the empty name in "{}".
            if (end < text.size() && text[end] == '}' && end > i + 1) {
                std::string_view name = text.substr(i + 1, end - i - 1);
                // A pointer rather than a copy, so that an empty value still counts as found and
                // fills its slot with nothing.
                const std::string* value = nullptr;
                for (const auto& [slot, v] : args)
                    if (slot == name) {
                        // The first pair with the name wins if args holds it twice.
                        value = &v;
                        break;
                    }
                if (value) {
                    // Inserted as it is: a value that itself holds "{x}" is never filled again.
                    out += *value;
                    i = end + 1;
                    continue;
                }
            }
        }
        // Just this one character is copied, even after a failed slot, and scanning goes on right
        // behind it: "{{n}" with n = 3 gives "{3".
        out += text[i];
        ++i;
    }
    return out;
}

std::string Catalogue::text(std::string_view key) const {
    const auto* value = find<std::string>(m_table, key);
    return value ? *value : std::string(key);
}

std::string Catalogue::fill(std::string_view key, const TextArgs& args) const {
    const auto* value = find<std::string>(m_table, key);
    return value ? fillTemplate(*value, args) : std::string(key);
}

std::string Catalogue::count(std::string_view key, long long n, const TextArgs& args) const {
    const auto* value = find<CountedText>(m_table, key);
    if (!value) return std::string(key);
    TextArgs all = args;
    // Added behind the caller's args, where the first match wins, so an "n" passed in args would
    // take the place of the number.
    all.emplace_back("n", std::to_string(n));
    // Just 1 takes the singular; 0 and negative numbers take the other form.
    return fillTemplate(n == 1 ? value->one : value->other, all);
}

// A missing table answers with the key, a missing entry in it with "key.subKey".
std::string Catalogue::sub(std::string_view key, std::string_view subKey) const {
    const auto* table = find<SubTexts>(m_table, key);
    if (!table) return std::string(key);
    auto it = table->find(subKey);
    return it == table->end() ? joined(key, subKey) : it->second;
}

std::string Catalogue::fillSub(std::string_view key, std::string_view subKey, const TextArgs& args) const {
    const auto* table = find<SubTexts>(m_table, key);
    if (!table) return std::string(key);
    auto it = table->find(subKey);
    return it == table->end() ? joined(key, subKey) : fillTemplate(it->second, args);
}

// A nested table holds plain strings, so the two forms are separate entries: "root" with n = 1
// looks up "root.one", with 0 or 2 "root.other".
std::string Catalogue::countSub(std::string_view key, std::string_view subKey, long long n,
                                const TextArgs& args) const {
    std::string form(subKey);
    form += n == 1 ? ".one" : ".other";
    TextArgs all = args;
    all.emplace_back("n", std::to_string(n));
    return fillSub(key, form, all);
}

TextList Catalogue::list(std::string_view key) const {
    const auto* value = find<TextList>(m_table, key);
    // A missing key gives a list of one item, the key, so the gap shows here too. A list stored
    // empty comes back empty.
    return value ? *value : TextList{std::string(key)};
}

const Catalogue& catalogue(CatalogueId id, Language lang) {
    const bool ko = lang == Language::Ko;
    // Without a default branch, compilers can warn when a new CatalogueId has no case here.
    switch (id) {
    case CatalogueId::Main: return ko ? built<tables::mainKo>() : built<tables::mainEn>();
    case CatalogueId::Tools: return ko ? built<tables::toolsKo>() : built<tables::toolsEn>();
    case CatalogueId::Files: return ko ? built<tables::filesKo>() : built<tables::filesEn>();
    case CatalogueId::Learning: return ko ? built<tables::learningKo>() : built<tables::learningEn>();
    case CatalogueId::Formulas: return ko ? built<tables::formulasKo>() : built<tables::formulasEn>();
    case CatalogueId::Geometry: return ko ? built<tables::geometryKo>() : built<tables::geometryEn>();
    }
    return built<tables::mainEn>(); // not reached: every catalogue is named above
}

Texts textsFor(Language lang) {
    // The pointers lead to function-local statics and stay valid until the program ends. Their
    // order must follow the fields of Texts, which has none for Formulas.
    return Texts{&catalogue(CatalogueId::Main, lang), &catalogue(CatalogueId::Tools, lang),
                 &catalogue(CatalogueId::Files, lang), &catalogue(CatalogueId::Learning, lang),
                 &catalogue(CatalogueId::Geometry, lang)};
}

} // namespace app
