// A label that shows math typeset: calculator text (converted to TeX) or
// TeX itself, in a chosen colour and point size. Its accessible name is the
// short readable form of the math, for screen readers.
#pragma once

#include "typeset/layout/math_box.h"
#include "typeset/qt/formula_painter.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace typeset {

class MathLabel : public QWidget {
    Q_OBJECT

public:
    explicit MathLabel(QWidget* parent = nullptr);

    // Calculator text, typeset in display mode; `block` sets it in display
    // style (limits under sums, full-size fractions) as a formula of its own.
    void setMathText(const QString& text, bool block = false);
    // TeX as is; `label` is read out in its place.
    void setTex(const QString& tex, const QString& label);

    QString tex() const { return m_tex; }
    bool isBlock() const { return m_block; }

    // An invalid colour follows the palette's text colour.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    void setPointSize(qreal points);
    qreal pointSize() const { return m_pointSize; }

    // The laid-out formula (in ems), shared with the label's cache.
    const MathBox& box() const { return *m_box; }
    double pixelsPerEm() const;
    // Space around the box, for ink that leans past it (italic overhang).
    int padding() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();

    QString m_tex;
    bool m_block = false;
    QColor m_color;
    qreal m_pointSize = 14;
    std::shared_ptr<const MathBox> m_box;
    FormulaPainter m_painter; // glyph runs at the current size, rebuilt only on change
};

} // namespace typeset
