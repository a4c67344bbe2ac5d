// Whether the system prefers dark, as well as Qt 6.4 can tell: the platform
// palette's window colour (and GTK_THEME's ":dark" variant), followed live
// through the platform's theme change events.
#pragma once

#include <QObject>

namespace app {

class ThemeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ThemeWatcher(QObject* parent = nullptr);
    bool systemPrefersDark() const { return m_dark; }
    static bool readSystemPrefersDark();

signals:
    void systemPrefersDarkChanged(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recheck();
    bool m_dark = false;
    bool m_queued = false;
};

// The person asked for less motion: MATHLOOM_REDUCED_MOTION=1, or a platform
// that turns widget animations off.
bool reducedMotionRequested();

} // namespace app
