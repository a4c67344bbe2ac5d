// A scene as SVG text: the vector and PNG exports, worksheet figures and
// project thumbnails all come through here. The complex-colouring image is
// embedded as a PNG, so the figure shows what the window shows.
#pragma once

#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <string>
#include <string_view>

namespace graph {

// `extra` (picture elements) is inserted right after the background.
std::string sceneToSvg(const Scene& scene, const Theme& theme, std::string_view extra = {});

// Text safe inside SVG/XML content and double-quoted attributes.
std::string escapeXml(std::string_view text);

} // namespace graph
