// The column of zoom buttons at the plane's right edge: in, out, reset,
// zoom to an area (a toggle the plane turns off after a box) and fit.
#pragma once

#include "app/text/catalogue.h"

#include <QFrame>

class QToolButton;

namespace app {

class ZoomBar : public QFrame {
    Q_OBJECT
public:
    explicit ZoomBar(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts);
    void setDark(bool dark);
    void setBoxArmed(bool armed); // no signal
    void setFitEnabled(bool enabled);

    QToolButton* zoomInButton() const { return m_in; }
    QToolButton* zoomOutButton() const { return m_out; }
    QToolButton* resetButton() const { return m_reset; }
    QToolButton* boxButton() const { return m_box; }
    QToolButton* fitButton() const { return m_fit; }

signals:
    void zoomIn();
    void zoomOut();
    void reset();
    void boxToggled(bool armed);
    void fit();

private:
    QToolButton* m_in;
    QToolButton* m_out;
    QToolButton* m_reset;
    QToolButton* m_box;
    QToolButton* m_fit;
};

} // namespace app
