// Glyph outlines and rules gathered into filled paths.
#include "typeset/qt/formula_painter.h"

#include "typeset/qt/math_fonts.h"

#include <QPainter>
#include <QRawFont>

#include <map>
#include <tuple>

namespace typeset {

// Turns a laid-out box into filled paths once, at construction, so that drawing is only a
// translation and at most two fills. The constructor scales em coordinates to pixels, finds a raw
// font for each glyph and adds its outline to the ordinary or the error path; rules join the
// ordinary path. draw() moves the painter to the baseline origin, so the paths serve any position,
// but only the one pixelsPerEm they were built with.
FormulaPainter::FormulaPainter(const MathBox& box, double pixelsPerEm) : m_pixelsPerEm(pixelsPerEm) {
    m_boxRect =
        QRectF(0, -box.height * pixelsPerEm, box.width * pixelsPerEm, (box.height + box.depth) * pixelsPerEm);
    // Winding fill merges overlapping shapes; the default odd-even rule would leave holes where a
    // glyph touches a rule or another glyph.
    m_ink.setFillRule(Qt::WindingFill);
    m_errorInk.setFillRule(Qt::WindingFill);
    // Faces by (face, size in 1/64 px, character for the fallback face).
    std::map<std::tuple<int, qint64, char32_t>, QRawFont> faces;
    for (const BoxGlyph& g : box.glyphs) {
        double size = g.size * pixelsPerEm;
        bool fallback = g.font == TexFont::Fallback;
        auto key = std::tuple{static_cast<int>(g.font), static_cast<qint64>(size * 64),
                              fallback ? g.code : char32_t{0}};
        auto it = faces.find(key);
        if (it == faces.end())
            it = faces.emplace(key, fallback ? fallbackRawFont(g.code, size) : mathRawFont(g.font, size))
                     .first;
        quint32 index = glyphIndex(it->second, g.code);
        // Index 0 means the face lacks the character: nothing is drawn, but the neighbours keep
        // their laid-out places.
        if (!index) continue;
        QPainterPath outline = it->second.pathForGlyph(index);
        outline.translate(g.x * pixelsPerEm, g.y * pixelsPerEm);
        (g.error ? m_errorInk : m_ink).addPath(outline);
    }
    for (const BoxRule& r : box.rules)
        m_ink.addRect(
            QRectF(r.x * pixelsPerEm, r.y * pixelsPerEm, r.width * pixelsPerEm, r.height * pixelsPerEm));
}

void FormulaPainter::draw(QPainter& painter, QPointF origin, const QColor& color,
                          const QColor& errorColor) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(origin);
    if (!m_ink.isEmpty()) painter.fillPath(m_ink, color);
    if (!m_errorInk.isEmpty()) painter.fillPath(m_errorInk, errorColor);
    painter.restore();
}

void paintFormula(QPainter& painter, const MathBox& box, QPointF origin, double pixelsPerEm,
                  const QColor& color) {
    FormulaPainter(box, pixelsPerEm).draw(painter, origin, color);
}

} // namespace typeset
