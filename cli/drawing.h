// The lines of a FILE, evaluated and settled, with the scene options the
// graph panel would use for them (palette slots in line order).
#pragma once

#include "cli/graph_options.h"
#include "cli/program_session.h"
#include "graph/parallel/work_pool.h"
#include "graph/scene/scene_options.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct Drawing {
    std::unique_ptr<graph::WorkPool> pool; // large grids of the scenes share it
    std::unique_ptr<ProgramSession> session;
    graph::SceneOptions scene;

    const engine::Graphables& graphables() { return session->program().graphables(); }
};

// Prints why and gives nothing when the lines can't be read. `lines`, when
// given, are read instead of the options' FILE.
std::optional<Drawing> loadDrawing(const GraphOptions& options,
                                   const std::vector<std::string>* lines = nullptr);

} // namespace cli
