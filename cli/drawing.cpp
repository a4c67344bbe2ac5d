// loadDrawing: the same slots and coordinate texts as the graph panel.
#include "cli/drawing.h"

#include "graph/style/series_slots.h"

#include <iostream>
#include <sstream>

namespace cli {

// Opens an engine session, reads the given lines or the FILE into it, settles it, and only then
// fills in the scene; a failed open or read gives nullopt.
std::optional<Drawing> loadDrawing(const GraphOptions& options, const std::vector<std::string>* lines) {
    Drawing d;
    d.session = ProgramSession::open(options.engine);
    if (!d.session) return std::nullopt;
    if (lines) {
        std::string text;
        for (const auto& l : *lines) text += l + "\n";
        std::istringstream in(text);
        if (!d.session->readLines(in)) return std::nullopt;
    } else if (!d.session->readFile(options.file)) {
        return std::nullopt;
    }
    d.session->settle();
    d.scene = options.scene;
    d.pool = std::make_unique<graph::WorkPool>(graph::WorkPool::helpersForThisProcess());
    d.scene.pool = d.pool.get();
    auto slots = std::make_shared<graph::SeriesSlots>();
    // Asking in graphables order here fixes the slots before a scene can ask in another order.
    for (const auto& g : d.graphables()) slots->seriesOf(g.id);
    // The lambda shares ownership, so the slots live as long as the scene does.
    d.scene.series = [slots](const std::string& id) { return slots->seriesOf(id); };
    d.scene.coord = graph::coordinateFormatter(options.engine.form);
    return d;
}

} // namespace cli
