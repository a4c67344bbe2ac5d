// PNG figures for console programs, behind a header free of Qt: plain C++
// callers (the command line) draw scenes without including Qt.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <optional>
#include <string>

namespace graph {

// Qt draws text only with a GUI application; a console has no display, so
// one is made on the offscreen platform unless the caller chose a platform.
// Call it before anything creates a plain QCoreApplication (the algebra
// host does). False when a non-GUI application already runs.
bool prepareDrawing();

// Why the scene can't be drawn at `factor` times its size (too many pixels
// for memory), or nothing when it can.
std::optional<std::string> pngSizeProblem(const Scene& scene, double factor);

// The scene drawn over white at `factor` times its size, as PNG bytes;
// nothing when it cannot be drawn (pngSizeProblem says why when it is the size).
std::optional<std::string> scenePngBytes(const Scene& scene, const Theme& theme, double factor);

} // namespace graph
