/*
 * Stacks the icon buttons in a column and passes their clicks on as signals; it neither zooms nor
 * knows the view. The area button is the one with a state of its own, which the owner can set
 * without hearing it back. The buttons carry icons and no text, so their meaning reaches the user
 * through tooltips and accessible names.
 */
#include "app/qt/graph/zoom_bar.h"

#include "app/qt/graph/panel_look.h"
#include "app/qt/window/app_palette.h"

#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

QToolButton* iconButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIconSize(QSize(18, 18));
    return b;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

ZoomBar::ZoomBar(QWidget* parent)
    : QFrame(parent), m_in(iconButton(this)), m_out(iconButton(this)), m_reset(iconButton(this)),
      m_box(iconButton(this)), m_fit(iconButton(this)) {
    setObjectName(QStringLiteral("ZoomBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(2);
    for (auto* b : {m_in, m_out, m_reset, m_box, m_fit}) column->addWidget(b);
    m_box->setCheckable(true);
    connect(m_in, &QToolButton::clicked, this, &ZoomBar::zoomIn);
    connect(m_out, &QToolButton::clicked, this, &ZoomBar::zoomOut);
    connect(m_reset, &QToolButton::clicked, this, &ZoomBar::reset);
    // Uses toggled, not clicked, to pass on the new checked state. It also fires when code changes
    // that state, hence the blocker in setBoxArmed().
    connect(m_box, &QToolButton::toggled, this, &ZoomBar::boxToggled);
    connect(m_fit, &QToolButton::clicked, this, &ZoomBar::fit);
    // Gives the buttons their light icons at once, before the owner has set a theme.
    setDark(false);
}

void ZoomBar::setTexts(const Catalogue& texts) {
    const std::pair<QToolButton*, const char*> named[] = {{m_in, "zoomIn"},
                                                          {m_out, "zoomOut"},
                                                          {m_reset, "resetView"},
                                                          {m_box, "zoomBox"},
                                                          {m_fit, "fitCurves"}};
    for (auto [button, key] : named) {
        button->setAccessibleName(q(texts.text(key)));
        button->setToolTip(button->accessibleName());
    }
    // The toggle says how to use it, not only what it is.
    m_box->setToolTip(q(texts.text("zoomBoxHint")));
    setAccessibleName(q(texts.text("zoom")));
}

void ZoomBar::setDark(bool dark) {
    const QColor ink = tokenQColor(Token::Ink2, dark);
    m_in->setIcon(panelIcon(PanelIcon::ZoomIn, ink));
    m_out->setIcon(panelIcon(PanelIcon::ZoomOut, ink));
    m_reset->setIcon(panelIcon(PanelIcon::Home, ink));
    m_box->setIcon(panelIcon(PanelIcon::Box, ink));
    m_fit->setIcon(panelIcon(PanelIcon::Fit, ink));
}

void ZoomBar::setBoxArmed(bool armed) {
    // Without this, setChecked() would send boxToggled as if the user had pressed the button.
    // Signals resume when the blocker leaves scope.
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(armed);
}

void ZoomBar::setFitEnabled(bool enabled) { m_fit->setEnabled(enabled); }

} // namespace app
