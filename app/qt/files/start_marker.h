// Remembers whether the last start reached an interactive window. A marker
// file is written as the window starts and removed once it takes input; one
// found at the next start means that start never finished (a line or record
// that froze or crashed it), so the window opens without working anything out.
#pragma once

#include <QString>

namespace app {

class StartMarker {
public:
    explicit StartMarker(const QString& folder);

    // Read before begin(): true when the last start wrote its marker and
    // never reached finish().
    bool lastStartUnfinished() const { return m_lastUnfinished; }

    void begin();  // this start is under way
    void finish(); // the window is interactive

private:
    QString m_path;
    bool m_lastUnfinished = false;
};

} // namespace app
