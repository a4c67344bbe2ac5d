// The compiled-in tables behind catalogue(): one function per catalogue and
// language, each building its table from literals when first asked.
#pragma once

#include "app/text/catalogue.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace app::tables {

inline CountedText counted(std::string one, std::string other) {
    return CountedText{std::move(one), std::move(other)};
}

// Korean counts with a counter word, so both forms are the same text.
inline CountedText counted(std::string both) { return CountedText{both, both}; }

inline SubTexts nested(std::initializer_list<SubTexts::value_type> entries) { return SubTexts(entries); }

CatalogueTable mainEn();
CatalogueTable mainKo();
CatalogueTable toolsEn();
CatalogueTable toolsKo();
CatalogueTable filesEn();
CatalogueTable filesKo();
CatalogueTable learningEn();
CatalogueTable learningKo();
CatalogueTable formulasEn();
CatalogueTable formulasKo();
CatalogueTable geometryEn();
CatalogueTable geometryKo();

} // namespace app::tables
