/*
 * Settles how the last start ended by testing for the marker in the constructor, before begin()
 * can write that same path; m_path must stay declared first.
 */
#include "app/qt/files/start_marker.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace app {

StartMarker::StartMarker(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("mathloom.starting"))),
      m_lastUnfinished(QFile::exists(m_path)) {}

void StartMarker::begin() {
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("starting\n");
        file.commit();
    }
}

void StartMarker::finish() { QFile::remove(m_path); }

} // namespace app
