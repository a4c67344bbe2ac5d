// The one QApplication of the input widget tests, made on first use on the
// offscreen platform unless another is chosen.
#pragma once

#include <QApplication>

namespace input::testing {

inline void ensureApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "input_qt_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test program
}

} // namespace input::testing
