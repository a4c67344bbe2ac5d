// The faces are optional resources (fetched at set-up time), so a missing or
// unreadable one is skipped rather than treated as an error.
#include "app/qt/files/app_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace app {

void loadApplicationFonts() {
    static const char* const faces[] = {
        ":/mathloom/fonts/IBMPlexSans-Regular.woff",
        ":/mathloom/fonts/IBMPlexSans-Medium.woff",
        ":/mathloom/fonts/IBMPlexSans-SemiBold.woff",
        ":/mathloom/fonts/IBMPlexMono-Regular.woff",
    };
    for (const char* face : faces) {
        QString path = QString::fromLatin1(face);
        if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
}

} // namespace app
