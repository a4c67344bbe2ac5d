// The borderless square button that holds one glyph or drawn icon (play,
// settings, fold, delete, the top bar's tools); the style sheet gives
// "IconButton" no text padding around its glyph.
#pragma once

class QToolButton;
class QWidget;

namespace app {

// `side` px square; `iconSide` px icons when above 0, else the style's size.
QToolButton* makeIconButton(QWidget* parent, int side, int iconSide = 0);

} // namespace app
