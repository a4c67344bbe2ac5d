// RowWidget: the shared frame of a row. The active row gets an accent bar at
// its left edge so the person sees where typing goes.
#include "app/qt/side/row_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

SwatchButton::SwatchButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus); // opens the style menu once that exists (issue 9)
    setFixedSize(18, 18);
}

void SwatchButton::setSwatch(SwatchKind kind, const QColor& colour, bool dimmed) {
    if (kind == m_kind && colour == m_colour && dimmed == m_dimmed) return;
    m_kind = kind;
    m_colour = colour;
    m_dimmed = dimmed;
    update();
}

void SwatchButton::paintEvent(QPaintEvent*) {
    if (m_kind == SwatchKind::None) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = m_colour;
    if (m_dimmed) c.setAlphaF(0.35);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_kind == SwatchKind::Colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(box, 4, 4);
    } else {
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(box.center(), 3, 3);
    }
}

RowWidget::RowWidget(RowOwner& owner, std::string id, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_id(std::move(id)) {
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->setSpacing(6);

    auto* gutter = new QVBoxLayout;
    gutter->setSpacing(4);
    gutter->setContentsMargins(0, 4, 0, 0);
    m_number = new QLabel(this);
    m_number->setMinimumWidth(22);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_number->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_number->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_number->setFont(small);
    m_swatch = new SwatchButton(this);
    gutter->addWidget(m_number, 0, Qt::AlignRight);
    gutter->addWidget(m_swatch, 0, Qt::AlignRight);
    gutter->addStretch(1);
    row->addLayout(gutter);

    m_body = new QVBoxLayout;
    m_body->setSpacing(2);
    m_body->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_body, 1);

    m_delete = new QToolButton(this);
    m_delete->setText(QStringLiteral("×"));
    m_delete->setAutoRaise(true);
    m_delete->setFixedSize(28, 28);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setFocusPolicy(Qt::TabFocus);
    connect(m_delete, &QToolButton::clicked, this, [this] { m_owner.rowDelete(m_id); });
    row->addWidget(m_delete, 0, Qt::AlignTop);
}

void RowWidget::setInput(const RowInput& input) {
    m_index = input.index;
    const QString n = QString::number(input.index + 1);
    if (m_number->text() != n) m_number->setText(n);
    const Catalogue* texts = input.texts;
    const std::string number = n.toStdString();
    if (texts) {
        const QString remove = QString::fromStdString(texts->fill("deleteLine", {{"n", number}}));
        if (m_delete->accessibleName() != remove) {
            m_delete->setAccessibleName(remove);
            m_delete->setToolTip(remove);
        }
        const QString style = QString::fromStdString(texts->fill("styleLine", {{"n", number}}));
        if (m_swatch->accessibleName() != style) m_swatch->setAccessibleName(style);
    }
    m_swatch->setSwatch(input.swatch, input.swatchColour, input.hiddenFromGraph);
    m_swatch->setVisible(input.swatch != SwatchKind::None);
    updateBody(input);
}

void RowWidget::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    update();
}

void RowWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    if (m_active) {
        QColor soft = pal.color(QPalette::Highlight);
        soft.setAlphaF(0.06);
        p.fillRect(rect(), soft);
        p.fillRect(QRect(0, 0, 3, height()), pal.color(QPalette::Highlight));
    }
    p.fillRect(QRect(0, height() - 1, width(), 1), pal.color(QPalette::Midlight));
}

} // namespace app
