/*
 * Creates the test program's one QApplication on the first call; later calls find it and return.
 */
#include "app/qt/tests/widget_app.h"

#include <QApplication>

namespace app::testing {

void ensureApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, because QApplication keeps referring to argc and argv.
    static int argc = 1;
    static char name[] = "app_qt_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test program
}

} // namespace app::testing
