/*
 * Turns the core's colours into Qt's: CSS texts are parsed first and may give nothing, while
 * palette tokens convert directly.
 */
#include "graph/qt/qt_colour.h"

#include "graph/style/palette_tokens.h"
#include "graph/style/theme.h"

#include <algorithm>

namespace graph {

QColor qColour(const Colour& colour) {
    QColor q(colour.r, colour.g, colour.b);
    q.setAlphaF(static_cast<float>(std::clamp(colour.alpha, 0.0, 1.0)));
    return q;
}

std::optional<QColor> qColour(const std::string& css) {
    if (isInvisibleColour(css)) return std::nullopt;
    auto colour = parseColour(css);
    if (!colour) return std::nullopt;
    return qColour(*colour);
}

QColor paperColour(bool dark) {
    // A paper text that is invisible or unreadable gives white, so callers get a valid colour
    // either way.
    return qColour(screenColours(dark ? ThemeMode::Dark : ThemeMode::Light).paper)
        .value_or(QColor(Qt::white));
}

QColor accentColour(bool dark) { return qColour(tokenColour(Token::Accent, dark)); }

} // namespace graph
