/*
 * Turns label text into filled outlines with an optional halo. A label gathers placed pieces of
 * text, and painting fetches each piece's ink, made at the origin, from the shared cache or
 * afresh, moves it into place and fills halo and glyphs as two joined paths.
 */
#include "graph/qt/label_ink.h"

#include "graph/style/record_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

constexpr std::size_t kInkLimit = 4096;

std::shared_ptr<const TextInk> makeInk(const QFont& font, const QString& text) {
    auto ink = std::make_shared<TextInk>();
    ink->glyphs.addText(QPointF(0, 0), font, text);
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so the halo reaches half this width beyond the glyphs.
    stroker.setWidth(kHaloWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    ink->halo = stroker.createStroke(ink->glyphs);
    return ink;
}

} // namespace

std::shared_ptr<const TextInk> TextInkCache::ink(const QFont& font, const QString& text) {
    std::pair<QString, QString> key{font.key(), text};
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_inks.find(key); found != m_inks.end()) return found->second;
    }
    // Made outside the lock so other threads can go on looking up inks. Two may make the same one;
    // emplace keeps the first and both get that.
    auto made = makeInk(font, text);
    std::lock_guard lock(m_mutex);
    // Inks still held by callers outlive the clearing through their shared pointers.
    if (m_inks.size() >= kInkLimit) m_inks.clear();
    return m_inks.emplace(std::move(key), std::move(made)).first->second;
}

void LabelInk::add(QPointF at, const QFont& font, const QString& text) {
    m_pieces.push_back({at, font, text});
}

void LabelInk::paint(QPainter& painter, const std::optional<QColor>& halo, const QColor& colour,
                     TextInkCache* cache) const {
    QPainterPath glyphs, rim;
    rim.setFillRule(Qt::WindingFill); // strokes overlap where letters meet
    for (const Piece& piece : m_pieces) {
        auto ink = cache ? cache->ink(piece.font, piece.text) : makeInk(piece.font, piece.text);
        glyphs.addPath(ink->glyphs.translated(piece.at));
        if (halo) rim.addPath(ink->halo.translated(piece.at));
    }
    if (halo) painter.fillPath(rim, *halo);
    painter.fillPath(glyphs, colour);
}

} // namespace graph
