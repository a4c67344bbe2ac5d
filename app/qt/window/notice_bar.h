// The bar under the top bar: one notice at a time with its countdown and an
// optional action, or the offer to bring back replaced lines.
#pragma once

#include "app/list/expression_list.h"
#include "app/shell/notice_timer.h"
#include "app/text/catalogue.h"

#include <QElapsedTimer>
#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace app {

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    void setTexts(const Texts& texts); // a notice already shown keeps its text

    // A new notice replaces the one shown and starts its own countdown.
    void showNotice(const Notice& notice);
    // While set, the offer is shown instead of any notice; `message` empty
    // uses the standard wording; the button appears when lines were kept.
    void showRestoreOffer(const QString& message, bool hasLines);
    void closeAll(); // the notice and the offer

    bool hasNotice() const { return m_notice.has_value(); }
    bool hasRestoreOffer() const { return m_offer; }
    QString shownText() const;
    QPushButton* actionButton() const { return m_action; }
    QPushButton* dismissButton() const { return m_dismiss; }
    QPushButton* restoreButton() const { return m_restore; }

signals:
    void actionTriggered(const QString& action);
    void restoreRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void present();
    void armTimer();
    void expire();
    std::int64_t now() const { return m_clock.elapsed(); }

    QLabel* m_text;
    QPushButton* m_action;
    QPushButton* m_restore;
    QPushButton* m_dismiss;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    NoticeTimer m_countdown;
    std::optional<Notice> m_notice;
    bool m_offer = false;
    bool m_offerHasLines = false;
    QString m_offerMessage;
    Texts m_texts;
};

} // namespace app
