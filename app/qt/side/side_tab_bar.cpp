// SideTabBar: plain buttons painted as tabs; the bar draws the rule and the
// chosen tab's highlight itself so it can sit under the whole tab.
#include "app/qt/side/side_tab_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace app {

namespace {

// Lays out three tab buttons and keeps one of them chosen. Clicks and arrow keys both end in
// choose(), which moves the mark and then emits tabChosen, while setCurrent alone moves it
// silently. The bar filters its buttons' key events, so the walk between tabs is handled in one
// place. Each button paints its own text and badge; the bar paints the highlight from the chosen
// button's geometry.
constexpr int kHighlightInset = 4;
constexpr int kHighlightHeight = 2;
// Must match the size of m_buttons and the number of SideTab values, which are used as indexes.
constexpr int kTabCount = 3;

QColor mutedText(const QPalette& palette) { return palette.color(QPalette::PlaceholderText); }

} // namespace

SideTabButton::SideTabButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SideTabButton::setBadge(int count) {
    if (count == m_badge) return;
    m_badge = count;
    // The badge is only painted, so its number is also given to screen readers; zero clears it.
    setAccessibleDescription(count > 0 ? QString::number(count) : QString());
    // The size hint depends on the badge, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize SideTabButton::sizeHint() const {
    const QFontMetrics fm(font());
    int width = fm.horizontalAdvance(text()) + 24;
    // The 16 is the pill's 10 pixels of padding plus the 6-pixel gap that paintEvent leaves before
    // it, so change them together.
    if (m_badge > 0) width += fm.horizontalAdvance(QString::number(m_badge)) + 16;
    return {width, 40};
}

void SideTabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QFont f = font();
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int textWidth = fm.horizontalAdvance(text());
    const int badgeWidth = m_badge > 0 ? fm.horizontalAdvance(QString::number(m_badge)) + 10 : 0;
    const int total = textWidth + (m_badge > 0 ? badgeWidth + 6 : 0);
    // Text and badge are centred as one block: in a width of 100, text of 40 and a pill of 18 make
    // 64 with the gap, so the text starts at 18 and the pill at 64.
    int x = (width() - total) / 2;
    p.setPen(isChecked() || underMouse() ? pal.color(QPalette::WindowText) : mutedText(pal));
    p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (m_badge > 0) {
        const QRect pill(x + textWidth + 6, (height() - fm.height()) / 2, badgeWidth, fm.height());
        QColor soft = pal.color(QPalette::Highlight);
        soft.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        p.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        p.setPen(pal.color(QPalette::Highlight));
        p.drawText(pill, Qt::AlignCenter, QString::number(m_badge));
    }
    if (hasFocus()) {
        QColor ring = pal.color(QPalette::Highlight);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect().adjusted(2, 4, -2, -4), 6, 6);
    }
}

SideTabBar::SideTabBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kTabCount; ++i) {
        auto* button = new SideTabButton(this);
        button->installEventFilter(this);
        const auto tab = static_cast<SideTab>(i);
        // Clicking a checked button unchecks it, as no group makes the buttons exclusive; choose()
        // sets all the checked states again.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { choose(tab); });
        layout->addWidget(button);
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    layout->addStretch(1);
    m_buttons[0]->setChecked(true);
}

SideTabButton* SideTabBar::button(SideTab tab) const { return m_buttons[static_cast<std::size_t>(tab)]; }

void SideTabBar::setTabText(SideTab tab, const QString& text) {
    SideTabButton* b = button(tab);
    b->setText(text);
    b->setAccessibleName(text);
    b->updateGeometry();
}

void SideTabBar::setBadge(SideTab tab, int count) { button(tab)->setBadge(count); }

void SideTabBar::setCurrent(SideTab tab) {
    m_current = tab;
    for (int i = 0; i < kTabCount; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setChecked(i == static_cast<int>(tab));
    update();
}

void SideTabBar::choose(SideTab tab) {
    setCurrent(tab);
    emit tabChosen(tab);
}

bool SideTabBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
        // Arrow keys can carry the keypad modifier on some platforms, so it is ignored; with
        // Shift, Ctrl or Alt the key passes through.
        if (step != 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            int at = 0;
            for (int i = 0; i < kTabCount; ++i)
                if (m_buttons[static_cast<std::size_t>(i)] == watched) at = i;
            // Adding the count keeps the remainder from going negative: Left from 0 gives (0 - 1 +
            // 3) % 3 = 2, and Right from 2 gives 6 % 3 = 0.
            const auto next = static_cast<SideTab>((at + step + kTabCount) % kTabCount);
            choose(next);
            // The next arrow press steps from the button that received the key, so the focus has
            // to move along.
            button(next)->setFocus(Qt::TabFocusReason);
            // Swallowing the key keeps the button's own arrow handling from moving the focus a
            // second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SideTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(QRect(0, height() - 1, width(), 1), pal.color(QPalette::Mid));
    const QRect tab = button(m_current)->geometry();
    // Painted after the rule and over it: at a height of 40 the mark fills rows 37 to 39, the rule
    // being row 39.
    p.fillRect(QRect(tab.left() + kHighlightInset, height() - kHighlightHeight - 1,
                     tab.width() - 2 * kHighlightInset, kHighlightHeight + 1),
               pal.color(QPalette::Highlight));
}

} // namespace app
