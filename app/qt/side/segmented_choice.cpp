// SegmentedChoice: flat checkable buttons in an exclusive group; the frame
// and the chosen option's highlight are painted by the group itself.
#include "app/qt/side/segmented_choice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace app {

// Numbers the options from 0 and lets the button group keep one of them checked. A click reaches
// the group's idClicked, which repaints and emits chosenChanged, while setChosen checks the button
// directly and so stays silent. Painting reads the checked button's geometry, so whatever moves
// the choice must also update this widget.
SegmentedChoice::SegmentedChoice(int options, QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < options; ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumHeight(26);
        button->setCursor(Qt::PointingHandCursor);
        // Children paint over their parent, so a background here would cover the highlight drawn
        // by paintEvent.
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px 8px; }"));
        // The id equals the index in m_options, so chosen(), setChosen() and chosenChanged share
        // one numbering.
        m_group->addButton(button, i);
        layout->addWidget(button);
        m_options.push_back(button);
    }
    if (!m_options.empty()) m_options.front()->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        update();
        emit chosenChanged(id);
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedChoice::setLabel(const QString& label) {
    setAccessibleName(label);
    setToolTip(label);
}

void SegmentedChoice::setOptionText(int option, const QString& text) {
    // An index out of range throws here, whereas setChosen ignores it.
    QToolButton* button = m_options.at(static_cast<std::size_t>(option));
    button->setText(text);
    button->setAccessibleName(text);
}

void SegmentedChoice::setChosen(int option) {
    if (option < 0 || option >= static_cast<int>(m_options.size())) return;
    m_options[static_cast<std::size_t>(option)]->setChecked(true);
    update();
}

// Gives -1 when the group was built with no options.
int SegmentedChoice::chosen() const { return m_group->checkedId(); }

void SegmentedChoice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.setBrush(pal.color(QPalette::AlternateBase));
    // The half-pixel inset centres the 1-pixel pen inside the widget: a width of 100 is outlined
    // from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (QAbstractButton* chosen = m_group->checkedButton()) {
        p.setPen(QPen(pal.color(QPalette::Mid), 1));
        p.setBrush(pal.color(QPalette::Base));
        p.drawRoundedRect(QRectF(chosen->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

} // namespace app
