/*
 * A row of checkable buttons in an exclusive group, with the highlight painted by the control
 * itself behind them. One index links m_values, m_buttons and the group's ids, so a checked id
 * leads straight to its value and its button. Changes of choice, label or geometry end in slideTo,
 * which moves m_highlight to the checked button; only a click may animate it, and only a click
 * emits chosen.
 */
#include "app/qt/common/segmented_control.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

namespace app {

SegmentedControl::SegmentedControl(std::vector<QString> values, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_group(new QButtonGroup(this)),
      m_slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("Segmented"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_group->setExclusive(true);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setText(m_values[i]);
        b->installEventFilter(this); // geometry changes move the highlight
        m_group->addButton(b, static_cast<int>(i));
        m_buttons.push_back(b);
        row->addWidget(b);
    }
    // idClicked comes from clicks and not from setChecked, which is why setValue stays silent.
    // Clicking the option already chosen emits chosen again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        slideTo(m_animated);
        emit chosen(m_values[static_cast<std::size_t>(id)]);
    });
    m_slide->setDuration(180);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlight = v.toRectF();
        update();
    });
}

// Labels are matched by position and leave the values alone. With three options and two labels,
// the third button keeps its text.
void SegmentedControl::setLabels(const std::vector<QString>& labels) {
    for (std::size_t i = 0; i < m_buttons.size() && i < labels.size(); ++i) {
        m_buttons[i]->setText(labels[i]);
        m_buttons[i]->setAccessibleName(labels[i]);
    }
    // New words have new widths: take them now, not at the next relayout,
    // or a parent sizing itself to this control cuts the labels.
    if (layout()) layout()->invalidate();
    adjustSize();
    // The buttons may not have their new places yet; when the layout moves them, the event filter
    // sets the highlight again.
    slideTo(false);
}

void SegmentedControl::setGroupName(const QString& name) {
    setAccessibleName(name);
    setToolTip(QString());
}

// A value that matches no option leaves the choice as it was.
void SegmentedControl::setValue(const QString& value) {
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value) m_buttons[i]->setChecked(true);
    slideTo(false);
}

QString SegmentedControl::value() const {
    const int id = m_group->checkedId();
    return id < 0 ? QString() : m_values[static_cast<std::size_t>(id)];
}

QToolButton* SegmentedControl::button(const QString& value) const {
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value) return m_buttons[i];
    return nullptr;
}

void SegmentedControl::setHighlight(const QColor& fill, const QColor& edge) {
    m_fill = fill;
    m_edge = edge;
    update();
}

// The buttons are direct children, so their geometry is already in the coordinates paintEvent
// uses. Empty when nothing is checked.
QRectF SegmentedControl::targetRect() const {
    const int id = m_group->checkedId();
    if (id < 0) return {};
    return QRectF(m_buttons[static_cast<std::size_t>(id)]->geometry());
}

void SegmentedControl::slideTo(bool animate) {
    const QRectF target = targetRect();
    // Stopping leaves m_highlight where the last frame put it, so a click during a slide starts
    // the next one from there without a jump.
    m_slide->stop();
    // With no earlier highlight there is nowhere to slide from, so the first one appears in place.
    if (!animate || m_highlight.isEmpty() || target.isEmpty()) {
        m_highlight = target;
        update();
        return;
    }
    m_slide->setStartValue(m_highlight);
    m_slide->setEndValue(target);
    m_slide->start();
}

void SegmentedControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    slideTo(false);
}

bool SegmentedControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // A running slide is left to finish, as jumping here would cut it short.
        if (m_slide->state() != QAbstractAnimation::Running) slideTo(false);
    }
    return QWidget::eventFilter(watched, event);
}

void SegmentedControl::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event); // the group's own background from the style rules
    if (m_highlight.isEmpty()) return;
    // Child widgets are painted after their parent, so the button texts end up on top of the
    // highlight.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without colours of its own the highlight follows the palette.
    p.setPen(QPen(m_edge.isValid() ? m_edge : palette().color(QPalette::Mid), 1));
    p.setBrush(m_fill.isValid() ? m_fill : palette().color(QPalette::Base));
    // The half-pixel inset puts the 1-pixel outline on whole pixels: a highlight from x = 2 to 42
    // is stroked at 2.5 and 41.5, covering 2 to 3 and 41 to 42.
    p.drawRoundedRect(m_highlight.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace app
