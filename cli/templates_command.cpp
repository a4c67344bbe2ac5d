// mathloom-cli templates: the exam figure templates as JSON Lines, the same
// records the graph panel's "Templates" menu offers.
#include "cli/command.h"
#include "cli/value_json.h"

#include "graph/templates/graph_templates.h"

#include <iostream>

namespace cli {

int runTemplates(const Args& args) {
    if (!args.empty()) return usageError("templates takes no arguments");
    for (const auto& t : graph::graphTemplates()) {
        nlohmann::ordered_json j{{"id", t.id},
                                 {"name", {{"en", t.name.en}, {"ko", t.name.ko}}},
                                 {"note", {{"en", t.note.en}, {"ko", t.note.ko}}},
                                 {"lines", t.lines},
                                 {"range",
                                  {{"xmin", t.range.xmin},
                                   {"xmax", t.range.xmax},
                                   {"ymin", t.range.ymin},
                                   {"ymax", t.range.ymax}}},
                                 {"axes", t.axes}};
        std::cout << dumpLine(j) << "\n";
    }
    return 0;
}

} // namespace cli
