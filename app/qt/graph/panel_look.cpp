/*
 * Supplies the look of the graph panels: small line icons and one style sheet for a light or dark
 * theme. panelIcon hands paintIcon to drawnIcon as the painting step, and panelStyleSheet fills
 * named placeholders with theme colours turned into text by css. Nothing is kept between calls, so
 * a change of theme needs a fresh style sheet and fresh icons.
 */
#include "app/qt/graph/panel_look.h"

#include "app/qt/common/drawn_icon.h"

#include "app/qt/window/app_palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace app {

namespace {

// The short hex form carries no alpha, so a translucent colour has to be written out: (10, 20, 30)
// with alpha 128 becomes "rgba(10, 20, 30, 128)".
QString css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Icons on an 18-unit box.
void paintIcon(QPainter& p, PanelIcon icon, const QColor& c) {
    // The width is in the units of the 18-unit box, like the coordinates below. Round caps reach
    // 0.8 past each end of a line, which leaves the strokes clear of the box edge.
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Shapes are outlines unless a case sets a brush, as Options does for its knobs.
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PanelIcon::ZoomIn:
        p.drawLine(QPointF(9, 3.5), QPointF(9, 14.5));
        p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
        break;
    case PanelIcon::ZoomOut: p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9)); break;
    case PanelIcon::Home: {
        QPainterPath house(QPointF(3, 8.5));
        house.lineTo(9, 3.5);
        house.lineTo(15, 8.5);
        p.drawPath(house);
        // The walls start at y = 7.5, just under the roof line, which is at y = 7 where x = 4.8.
        // The strokes are wide enough to close that gap.
        p.drawPolyline(
            QPolygonF({QPointF(4.8, 7.5), QPointF(4.8, 14.5), QPointF(13.2, 14.5), QPointF(13.2, 7.5)}));
        break;
    }
    case PanelIcon::Box: {
        QPen dash = p.pen();
        // Dash lengths count in pen widths: at 1.6 they are 3.2 drawn and 2.56 skipped. The round
        // caps take 0.8 from each side of a gap, so about 0.96 stays open.
        dash.setDashPattern({2, 1.6});
        p.setPen(dash);
        p.drawRect(QRectF(3, 4, 12, 10));
        break;
    }
    case PanelIcon::Fit: {
        const QPointF corners[] = {{3, 3}, {15, 3}, {15, 15}, {3, 15}};
        for (int i = 0; i < 4; ++i) {
            const QPointF c0 = corners[i];
            // The corners run clockwise from the top left, and the signs turn both arms inward.
            // For i = 2, at (15, 15), both are -1 and the arms end at (15, 11) and (11, 15).
            const double sx = i == 1 || i == 2 ? -1 : 1, sy = i >= 2 ? -1 : 1;
            p.drawPolyline(QPolygonF({c0 + QPointF(0, 4 * sy), c0, c0 + QPointF(4 * sx, 0)}));
        }
        QPainterPath wave(QPointF(5.5, 11));
        wave.cubicTo(QPointF(7.5, 11), QPointF(7.5, 7), QPointF(9, 7));
        wave.cubicTo(QPointF(10.5, 7), QPointF(10.5, 11), QPointF(12.5, 11));
        p.drawPath(wave);
        break;
    }
    case PanelIcon::Options:
        for (double y : {5.0, 9.0, 13.0}) p.drawLine(QPointF(3.5, y), QPointF(14.5, y));
        // Set after the three lines; the knobs sit on them at the same heights of 5, 9 and 13.
        p.setBrush(c);
        p.drawEllipse(QPointF(7, 5), 1.6, 1.6);
        p.drawEllipse(QPointF(11.5, 9), 1.6, 1.6);
        p.drawEllipse(QPointF(6, 13), 1.6, 1.6);
        break;
    case PanelIcon::Collapse:
        // y grows downward, so this chevron points down and the one for Expand points up.
        p.drawPolyline(QPolygonF({QPointF(5, 7), QPointF(9, 11), QPointF(13, 7)}));
        break;
    case PanelIcon::Expand:
        p.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(9, 7), QPointF(13, 11)}));
        break;
    }
}

} // namespace

QIcon panelIcon(PanelIcon icon, const QColor& colour, int size) {
    // The 18 is the box that paintIcon's coordinates are written for; the two have to change
    // together.
    return drawnIcon(size, 18, [&](QPainter& p) { paintIcon(p, icon, colour); });
}

QString panelStyleSheet(bool dark) {
    auto t = [dark](Token token) { return css(tokenQColor(token, dark)); };
    // The selectors match names given with setObjectName, such as GraphCard, GuideButton or
    // InterestEntry. A name changed on one side alone loses its styling without an error.
    QString s = QStringLiteral(R"(
#GraphCard { background: @paper; border: 1px solid @rule; border-radius: 10px; }
#GraphCard QLabel { color: @ink; font-size: 13px; }
#GraphCard QLabel#CardTitle { font-weight: 600; font-size: 13px; color: @ink; }
#GraphCard QLabel#Muted, QLabel#Muted { color: @muted; font-size: 13px; }
#GraphCard QToolButton, #GraphCard QPushButton { min-height: 28px; font-size: 13px; }
#ZoomBar { background: @paper; border: 1px solid @rule; border-radius: 10px; }
#ZoomBar QToolButton { min-height: 32px; min-width: 32px; max-width: 32px; padding: 0; border-radius: 8px; }
#ZoomBar QToolButton#ExportMenu, #ZoomBar QToolButton#TemplateMenu { max-width: 240px; padding: 0 8px; font-size: 13px; }
#ZoomBar QToolButton#ExportMenu::menu-indicator, #ZoomBar QToolButton#TemplateMenu::menu-indicator { image: none; width: 0; }
#ToolHint { background: @paper; color: @ink2; border: 1px solid @rule; border-radius: 8px; padding: 6px 10px; font-size: 13px; }
#Readout { background: @paper; color: @ink2; border: 1px solid @rule; border-radius: 6px; padding: 2px 8px;
  font-family: "IBM Plex Mono"; font-size: 12px; }
#InterestTip { background: @ink; color: @paper; border-radius: 6px; padding: 4px 8px; font-size: 12px; }
QToolButton#CrossingButton { min-height: 14px; max-height: 14px; min-width: 14px; max-width: 14px; padding: 0;
  border-radius: 7px; border: 2px solid @ink2; background: @paper; }
QToolButton#CrossingButton:hover { background: @accent; border-color: @accent; }
QToolButton#CrossingButton:focus { border: 2px solid @focus; background: @accentSoft; }
QToolButton#GuideButton { min-height: 0; padding: 0; border-radius: 4px; border: 1px solid transparent; background: transparent; }
QToolButton#GuideButton:hover { background: @accentSoft; }
QToolButton#GuideButton:checked { background: @accentSoft; border: 1px solid @accent; }
QToolButton#GuideButton:focus { border: 2px solid @focus; }
QLineEdit#GuideEditor { min-height: 26px; }
#InterestList { background: transparent; }
QPushButton#InterestEntry { text-align: left; padding: 0 6px; color: @ink; min-height: 28px; max-height: 28px;
  border-radius: 6px; font-size: 13px; }
QPushButton#InterestEntry:checked { background: @accentSoft; color: @accent; }
QToolButton#MarkButton { min-height: 28px; max-height: 28px; }
QToolButton#MarkButton { min-width: 28px; max-width: 28px; padding: 0; font-size: 16px; }
#EmptyCard { background: @paper; border: 1px solid @rule; border-radius: 12px; }
#EmptyCard QLabel { color: @ink2; font-size: 14px; }
#EmptyCard QPushButton { background: @paper3; color: @ink; font-family: "IBM Plex Mono"; font-size: 13px; min-height: 30px; }
#EmptyCard QPushButton:hover { background: @accentSoft; color: @accent; }
#Swatch { border-radius: 4px; }
#SettingsBox { background: @paper; border: 1px solid @rule; border-radius: 12px; }
#SettingsBox QLabel#DialogTitle { font-size: 17px; font-weight: 600; color: @ink; }
#SettingsBox QLabel#RowLabel { font-size: 14px; color: @ink2; font-weight: 500; }
#SettingsBox QLabel#Note { color: @muted; font-size: 13px; }
)");
    // A name that begins with another must come before it: @accentSoft before @accent, @paper3
    // before @paper, @ink2 before @ink. If @ink were replaced first by #112233, "@ink2" would turn
    // into "#1122332". A new placeholder has to be placed by the same rule.
    const std::pair<const char*, QString> names[] = {
        {"@accentSoft", t(Token::AccentSoft)}, {"@accent", t(Token::Accent)}, {"@paper3", t(Token::Paper3)},
        {"@paper", t(Token::Paper)},           {"@ink2", t(Token::Ink2)},     {"@ink", t(Token::Ink)},
        {"@muted", t(Token::Muted)},           {"@rule", t(Token::Rule)},     {"@focus", t(Token::Focus)},
    };
    // Each pass replaces every occurrence. The inserted values are hex or rgba texts without an @,
    // so later passes leave them alone.
    for (const auto& [name, value] : names) s.replace(QLatin1String(name), value);
    return s;
}

} // namespace app
