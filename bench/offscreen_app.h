// The QApplication a widget benchmark needs, on the offscreen platform
// unless another is chosen (QT_QPA_PLATFORM), made on first use.
#pragma once

#include <QApplication>

inline void ensureBenchApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "mathloom_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
