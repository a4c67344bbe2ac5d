// The options of the commands that draw the graph lines: the view (size,
// centre, scale or range), the figure (style, grid, ticks, axes, labels,
// theme) and the engine options shared with eval.
#pragma once

#include "cli/command.h"
#include "cli/program_session.h"
#include "graph/scene/scene_options.h"
#include "graph/style/theme.h"
#include "graph/viewport/viewport.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct GraphOptions {
    EngineOptions engine;
    graph::Viewport view{0, 0, 40, 800, 600};
    std::optional<graph::Range> range;
    graph::SceneOptions scene;
    graph::ThemeMode theme = graph::ThemeMode::Light;
    std::optional<std::string> file;
    // Options the command itself reads (--out, --line, ...), by name.
    std::vector<std::pair<std::string, std::string>> extra;
};

inline constexpr std::string_view kGraphOptionsHelp =
    "      --size WxH             drawing size in pixels (default 800x600)\n"
    "      --center X,Y           world point at the centre (default 0,0)\n"
    "      --scale S              pixels per unit (default 40)\n"
    "      --range XMIN,XMAX,YMIN,YMAX  show at least this window (overrides centre and scale)\n"
    "      --style screen|exam    figure style (default screen)\n"
    "      --grid cartesian|polar|none  grid of screen figures (default cartesian)\n"
    "      --pi-ticks             x-axis numbers in steps of π\n"
    "      --no-axes              no axes\n"
    "      --axis-numbers         numbers on the axes of exam figures\n"
    "      --no-point-labels      no coordinates beside points\n"
    "      --no-curve-labels      no curve names on exam figures\n"
    "      --theme light|dark     colours of screen figures (default light)\n";

// Reads FILE and the options; `valued` names the command's own options
// that take a value, `flags` those that don't. On a usage error returns
// nothing with `error` set.
std::optional<GraphOptions> parseGraphOptions(const Args& args, const std::vector<std::string>& valued,
                                              const std::vector<std::string>& flags, std::string& error);

// The value of a command option, or nothing.
std::optional<std::string> extraOption(const GraphOptions& options, const std::string& name);

} // namespace cli
