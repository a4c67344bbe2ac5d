// Icons drawn with a painter rather than taken from a font or file, so they
// look the same on every platform and take the palette's colours: the
// picture is designed on a square of `design` pixels and drawn at 1× and 2×.
#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace app {

QIcon drawnIcon(int size, double design, const std::function<void(QPainter&)>& paint);

} // namespace app
