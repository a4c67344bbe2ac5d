#include "graph/qt/label_ink.h"

#include "graph/style/record_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace graph {

namespace {

// Glyph outlines of a text at the origin, and the outline of the halo
// around them. Turning text into outlines goes through the font engine's
// hinting and stroking the halo is as dear, so both are kept (frames are
// drawn on pool threads, hence the lock).
struct TextInk {
    QPainterPath glyphs, halo;
};

std::shared_ptr<const TextInk> textInk(const QFont& font, const QString& text) {
    static std::mutex mutex;
    static std::map<std::pair<QString, QString>, std::shared_ptr<const TextInk>> cache;
    constexpr std::size_t kLimit = 4096;
    std::pair<QString, QString> key{font.key(), text};
    {
        std::lock_guard lock(mutex);
        if (auto found = cache.find(key); found != cache.end()) return found->second;
    }
    auto ink = std::make_shared<TextInk>();
    ink->glyphs.addText(QPointF(0, 0), font, text);
    QPainterPathStroker stroker;
    stroker.setWidth(kHaloWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    ink->halo = stroker.createStroke(ink->glyphs);
    std::lock_guard lock(mutex);
    if (cache.size() >= kLimit) cache.clear();
    return cache.emplace(std::move(key), std::move(ink)).first->second;
}

} // namespace

void LabelInk::add(QPointF at, const QFont& font, const QString& text) {
    m_pieces.push_back({at, font, text});
}

void LabelInk::paint(QPainter& painter, const std::optional<QColor>& halo, const QColor& colour) const {
    QPainterPath glyphs, rim;
    rim.setFillRule(Qt::WindingFill); // strokes overlap where letters meet
    for (const Piece& piece : m_pieces) {
        auto ink = textInk(piece.font, piece.text);
        glyphs.addPath(ink->glyphs.translated(piece.at));
        if (halo) rim.addPath(ink->halo.translated(piece.at));
    }
    if (halo) painter.fillPath(rim, *halo);
    painter.fillPath(glyphs, colour);
}

} // namespace graph
