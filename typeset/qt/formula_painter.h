// Draws a laid-out formula on any QPainter: a widget, a QImage for PNG, a
// QPdfWriter. The glyph outlines are gathered into one path per colour when
// the formula or its size changes, so a repaint is a couple of fills.
#pragma once

#include "typeset/layout/math_box.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace typeset {

class FormulaPainter {
public:
    FormulaPainter() = default;
    FormulaPainter(const MathBox& box, double pixelsPerEm);

    // The formula's baseline starts at `origin`. Error glyphs (unknown
    // commands) take errorColor, everything else `color`.
    void draw(QPainter& painter, QPointF origin, const QColor& color,
              const QColor& errorColor = QColor(204, 0, 0)) const;

    double pixelsPerEm() const { return m_pixelsPerEm; }
    // The box in pixels around the origin: x from 0, y from -height to depth.
    QRectF boxRect() const { return m_boxRect; }
    // Where ink falls, around the origin.
    QRectF inkRect() const { return m_ink.united(m_errorInk).boundingRect(); }

private:
    // Outlines rather than glyph runs: exact at any size and position (the
    // raster engine's glyph cache drops some size-face pieces at fractional
    // positions), and the same shapes the SVG output writes.
    QPainterPath m_ink;
    QPainterPath m_errorInk;
    double m_pixelsPerEm = 0;
    QRectF m_boxRect;
};

// One-off drawing without keeping the prepared outlines.
void paintFormula(QPainter& painter, const MathBox& box, QPointF origin, double pixelsPerEm,
                  const QColor& color);

} // namespace typeset
