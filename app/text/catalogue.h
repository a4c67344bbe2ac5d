// Every text the interface shows, by key, in English and Korean. A catalogue
// is one table per language with the same keys; values are plain texts,
// templates with {name} slots, counted templates (English singular/plural,
// Korean one form), nested tables by sub-key, or lists.
#pragma once

#include "app/state/state_record.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace app {

// Values put into a template's {name} slots, inserted as they are.
using TextArgs = std::vector<std::pair<std::string, std::string>>;

// "{n} line" for 1, "{n} lines" otherwise; Korean uses one form for both.
struct CountedText {
    std::string one;
    std::string other;
};

using SubTexts = std::map<std::string, std::string, std::less<>>;
using TextList = std::vector<std::string>;
using CatalogueValue = std::variant<std::string, CountedText, SubTexts, TextList>;
using CatalogueTable = std::map<std::string, CatalogueValue, std::less<>>;

class Catalogue {
public:
    Catalogue() = default;
    explicit Catalogue(CatalogueTable table) : m_table(std::move(table)) {}

    // A key that is missing (or of another shape) answers with the key itself,
    // so a forgotten text shows up on screen instead of an empty label.
    std::string text(std::string_view key) const;
    std::string fill(std::string_view key, const TextArgs& args) const;
    // Chooses the form by n and fills {n} with n as well as the other args.
    std::string count(std::string_view key, long long n, const TextArgs& args = {}) const;
    std::string sub(std::string_view key, std::string_view subKey) const;
    // A template inside a nested table, filled like fill().
    std::string fillSub(std::string_view key, std::string_view subKey, const TextArgs& args) const;
    // A counted text inside a nested table, stored as "<subKey>.one" and
    // "<subKey>.other" (e.g. the parts of a project's contents line).
    std::string countSub(std::string_view key, std::string_view subKey, long long n,
                         const TextArgs& args = {}) const;
    TextList list(std::string_view key) const;

    bool has(std::string_view key) const { return m_table.find(key) != m_table.end(); }
    const CatalogueTable& table() const { return m_table; }

private:
    CatalogueTable m_table;
};

// {name} slots replaced by their values; unknown slots are left as written.
std::string fillTemplate(std::string_view text, const TextArgs& args);

enum class CatalogueId { Main, Tools, Files, Learning, Formulas, Geometry };

// The compiled-in tables; built once on first use.
const Catalogue& catalogue(CatalogueId id, Language lang);

// The catalogues handed to the window's parts for the current language.
struct Texts {
    const Catalogue* main = nullptr;
    const Catalogue* tools = nullptr;
    const Catalogue* files = nullptr;
    const Catalogue* learning = nullptr;
    const Catalogue* geometry = nullptr;
};
Texts textsFor(Language lang);

} // namespace app
