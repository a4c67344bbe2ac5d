// The palette tokens as Qt colours, a QPalette and the application's style
// rules (radii, control heights, fonts) for the light or the dark theme.
#pragma once

#include "graph/style/palette_tokens.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace app {

using graph::Token;
using graph::tokenColour;

QColor tokenQColor(Token token, bool dark);
QPalette paletteFor(bool dark);
QString styleSheetFor(bool dark);
// Sets the style rules and the interface font on the application; does
// nothing when the same theme is applied again.
void applyApplicationStyle(bool dark);
// IBM Plex Sans with the Korean fallback, at a pixel size and weight.
QFont interfaceFont(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace app
