/*
 * Shows one message at a time from two independent slots, a timed notice and a restore offer.
 * Setters and button handlers change the slots and then call present(), which decides what is
 * visible. The time limit lives in m_countdown, measured on m_clock, while m_timer is just a
 * wake-up that armTimer() sets again after hover or focus changes. expire() asks the countdown
 * once more before it drops the notice.
 */
#include "app/qt/window/notice_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace app {

NoticeBar::NoticeBar(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_action(new QPushButton(this)),
      m_restore(new QPushButton(this)), m_dismiss(new QPushButton(this)), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("NoticeBar"));
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleDescription(QString());
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_action->setObjectName(QStringLiteral("Outline"));
    m_restore->setObjectName(QStringLiteral("Outline"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(m_text, 1);
    row->addWidget(m_action);
    row->addWidget(m_restore);
    row->addWidget(m_dismiss);
    m_clock.start();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &NoticeBar::expire);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The action is copied out before the reset destroys the notice holding it. The signal
        // goes last, so a slot that shows a new notice does not have it cleared here.
        const QString action = m_notice ? QString::fromStdString(m_notice->action) : QString();
        m_notice.reset();
        m_countdown.stop();
        present();
        if (!action.isEmpty()) emit actionTriggered(action);
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        // Only the offer is withdrawn; a notice that was waiting behind it comes into view.
        m_offer = false;
        present();
        emit restoreRequested();
    });
    connect(m_dismiss, &QPushButton::clicked, this, &NoticeBar::closeAll);
    // Focus is watched application-wide because it moves between the bar's children. `now` is null
    // when no widget has focus, which counts as unfocused.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        m_countdown.setFocused(now && isAncestorOf(now), this->now());
        armTimer();
    });
    hide();
}

void NoticeBar::setTexts(const Texts& texts) {
    m_texts = texts;
    m_dismiss->setText(QString::fromStdString(texts.main->text("dismiss")));
    m_restore->setText(QString::fromStdString(texts.main->text("restore")));
    if (m_offer) present(); // the standard offer wording is the catalogue's
}

void NoticeBar::showNotice(const Notice& notice) {
    m_notice = notice;
    if (notice.stays) m_countdown.stop();
    else m_countdown.start(notice.actionLabel.empty() ? NoticeKind::Plain : NoticeKind::WithAction, now());
    present();
    armTimer();
}

void NoticeBar::showRestoreOffer(const QString& message, bool hasLines) {
    m_offer = true;
    m_offerMessage = message;
    m_offerHasLines = hasLines;
    present();
}

void NoticeBar::closeAll() {
    m_notice.reset();
    m_countdown.stop();
    m_timer->stop();
    m_offer = false;
    present();
}

QString NoticeBar::shownText() const { return isVisibleTo(parentWidget()) ? m_text->text() : QString(); }

void NoticeBar::present() {
    // The offer wins over a notice, but the notice stays stored and its countdown keeps running
    // behind it.
    if (m_offer) {
        QString message = m_offerMessage;
        if (message.isEmpty() && m_texts.main)
            message = QString::fromStdString(m_texts.main->text("sharedOpened"));
        m_text->setText(message);
        m_action->hide();
        m_restore->setVisible(m_offerHasLines);
    } else if (m_notice) {
        m_text->setText(QString::fromStdString(m_notice->text));
        m_action->setText(QString::fromStdString(m_notice->actionLabel));
        m_action->setVisible(!m_notice->actionLabel.empty());
        m_restore->hide();
    }
    setVisible(m_offer || m_notice);
}

void NoticeBar::armTimer() {
    m_timer->stop();
    // A deadline already passed gives a wait of zero: due at 5000 with the clock at 5200 yields
    // max(0, -200) = 0, so expiry comes on the next event loop turn.
    if (const auto due = m_countdown.dueAt())
        m_timer->start(static_cast<int>(std::max<std::int64_t>(0, *due - now())));
}

void NoticeBar::expire() {
    // Qt's default coarse timer may fire slightly early, so an early wake-up waits out the rest
    // instead of closing the notice.
    if (!m_countdown.isDue(now())) {
        armTimer();
        return;
    }
    m_countdown.stop();
    m_notice.reset();
    present();
}

void NoticeBar::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    m_countdown.setHovered(true, now());
    armTimer();
}

void NoticeBar::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    m_countdown.setHovered(false, now());
    armTimer();
}

} // namespace app
