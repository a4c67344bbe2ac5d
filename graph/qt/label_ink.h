// A label's glyphs and the halo around them, put together from pieces of
// text in their fonts. Turning text into outlines goes through the font
// engine's hinting and stroking the halo is as dear, so both are cached per
// font and text.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace graph {

// Glyph outlines of a text at the origin, and the outline of the halo
// around them.
struct TextInk {
    QPainterPath glyphs, halo;
};

// Inks by font and text. Safe from several threads (frames are drawn off
// the interface thread); made by whoever draws frames.
class TextInkCache {
public:
    std::shared_ptr<const TextInk> ink(const QFont& font, const QString& text);

private:
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, std::shared_ptr<const TextInk>> m_inks;
};

class LabelInk {
public:
    void add(QPointF at, const QFont& font, const QString& text);
    // The halo (when given) under the glyphs; inks from `cache` when there is one.
    void paint(QPainter& painter, const std::optional<QColor>& halo, const QColor& colour,
               TextInkCache* cache) const;

private:
    struct Piece {
        QPointF at;
        QFont font;
        QString text;
    };
    std::vector<Piece> m_pieces;
};

} // namespace graph
