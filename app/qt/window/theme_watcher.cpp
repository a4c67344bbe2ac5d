#include "app/qt/window/theme_watcher.h"

#include "app/shell/window_rules.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>
#include <QTimer>

namespace app {

ThemeWatcher::ThemeWatcher(QObject* parent) : QObject(parent), m_dark(readSystemPrefersDark()) {
    qApp->installEventFilter(this);
}

bool ThemeWatcher::readSystemPrefersDark() {
    const QByteArray gtk = qgetenv("GTK_THEME");
    if (gtk.endsWith(":dark")) return true;
    // The application palette is ours once the theme is applied; an empty
    // palette resolves to the platform's, which tells its scheme. Put ours
    // back afterwards.
    const QPalette ours = QGuiApplication::palette();
    QGuiApplication::setPalette(QPalette());
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    QGuiApplication::setPalette(ours);
    return prefersDarkFromWindowColour(window.red(), window.green(), window.blue());
}

bool ThemeWatcher::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Only the platform's theme change counts: palette changes are also
    // what applying our own theme causes.
    if (type == QEvent::ThemeChange && watched->isWindowType()) {
        // Both arrive in bursts (one per window); look once they settle.
        if (!m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, &ThemeWatcher::recheck);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ThemeWatcher::recheck() {
    m_queued = false;
    const bool dark = readSystemPrefersDark();
    if (dark == m_dark) return;
    m_dark = dark;
    emit systemPrefersDarkChanged(dark);
}

bool reducedMotionRequested() {
    if (qEnvironmentVariable("MATHLOOM_REDUCED_MOTION") == QLatin1String("1")) return true;
    if (qApp && qApp->style() && qApp->style()->styleHint(QStyle::SH_Widget_Animation_Duration) == 0)
        return true;
    return false;
}

} // namespace app
