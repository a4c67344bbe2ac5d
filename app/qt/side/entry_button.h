// A whole entry (tag, typeset math, a result) that acts as one button: the
// children only show, the press goes to the entry. Used by Names and History.
#pragma once

#include <QAbstractButton>

namespace app {

class EntryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit EntryButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace app
