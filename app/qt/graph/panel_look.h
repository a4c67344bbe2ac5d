// The graph panel's own look: the style rules of the cards and buttons laid
// over the plane, and the zoom and tool icons, drawn for the light or dark
// theme from the palette tokens.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace app {

QString panelStyleSheet(bool dark);

enum class PanelIcon { ZoomIn, ZoomOut, Home, Box, Fit, Options, Collapse, Expand };
QIcon panelIcon(PanelIcon icon, const QColor& colour, int size = 18);

} // namespace app
