// A label's glyphs and the halo around them, put together from pieces of
// text in their fonts. Turning text into outlines goes through the font
// engine's hinting and stroking the halo is as dear, so both are cached per
// font and text.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace graph {

class LabelInk {
public:
    void add(QPointF at, const QFont& font, const QString& text);
    // The halo (when given) under the glyphs.
    void paint(QPainter& painter, const std::optional<QColor>& halo, const QColor& colour) const;

private:
    struct Piece {
        QPointF at;
        QFont font;
        QString text;
    };
    std::vector<Piece> m_pieces;
};

} // namespace graph
