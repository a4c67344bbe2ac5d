// The brand mark and the top bar's icons, drawn with QPainter so they follow
// the theme's colours at any pixel ratio.
#pragma once

#include "app/state/state_record.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace app {

// The mark in a square box: a rounded square in `fill` with the curve in
// `ink`; `drawn` (0 … 1) is how much of the curve is drawn yet.
void paintBrandMark(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& ink,
                    double drawn = 1);

enum class WindowIcon { Sun, Crescent, HalfDisc, Gear, Keypad };
WindowIcon themeIcon(Theme theme);
QIcon makeIcon(WindowIcon icon, const QColor& colour, int size = 20);

// The mark as a widget, for the top bar.
class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent = nullptr);
    void setColours(const QColor& fill, const QColor& ink);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill, m_ink;
};

} // namespace app
