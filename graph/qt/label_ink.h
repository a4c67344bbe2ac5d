// A label's glyphs and the halo around them, put together from pieces of
// text in their fonts. Outlines and halos are cached per text; on a raster
// frame the finished label is cached as a small bitmap too, so a pan draws
// the axis numbers and names it drew a moment ago by copying pixels.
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
