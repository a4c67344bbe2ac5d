// The exam figure templates: five small sets of lines for typical exam
// figures, each with its range, its axes flag and its name and note in
// English and Korean. Shared by the window's menu and the command line.
#pragma once

#include "graph/viewport/viewport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

struct TwoLanguageText {
    std::string en;
    std::string ko;

    // The Korean text for a language code starting with "ko", else English.
    const std::string& in(std::string_view language) const;
};

struct GraphTemplate {
    std::string id;
    TwoLanguageText name;
    TwoLanguageText note;
    std::vector<std::string> lines;
    Range range;
    bool axes = true;
};

// In menu order.
const std::vector<GraphTemplate>& graphTemplates();

// The template with this id, or null.
const GraphTemplate* findGraphTemplate(std::string_view id);

} // namespace graph
