// A box over its dimmed parent, as a modal dialog inside the window: it
// covers the parent and follows its size, closes on Escape or a press
// outside the box, keeps Tab inside the box and gives the focus back to
// where it was. Subclasses fill box() and choose where the focus starts.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace app {

// The label in front of a row of choices inside a dialog's box.
QLabel* dialogRowLabel(QWidget* parent);

class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    // `scrim` is the dimming's opacity in the light and dark themes; the
    // box sits a third of the way down, at least `top` pixels from the top.
    OverlayDialog(QWidget* parent, double lightScrim, double darkScrim, int top);

    void close(); // gives the focus back to where it was
    bool isOpen() const { return isVisible(); }
    QFrame* box() const { return m_box; }

signals:
    void closed();

protected:
    // Covers the parent, shows and places the box, remembering the focus.
    void cover();
    void placeBox();
    void setDimmedDark(bool dark);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QFrame* m_box;
    QWidget* m_returnFocus = nullptr;
    double m_lightScrim, m_darkScrim;
    int m_top;
    bool m_dark = false;
};

} // namespace app
