/*
 * Picks the Python command that starts the worker, as a program plus leading arguments.
 * pythonCommand() gathers the environment, platform and file lookups into a PythonLookup, and
 * choosePython() decides from that alone, so the order of preference can be exercised with made-up
 * lookups.
 */
#include "cas/qt/python_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>

namespace cas {

PythonCommand choosePython(const PythonLookup& lookup) {
    // An explicit setting wins on every platform and is used as given, without checking that it
    // exists.
    if (!lookup.fromEnvironment.empty()) return {lookup.fromEnvironment, {}};
    if (lookup.windows) {
        if (!lookup.applicationDir.empty()) {
            const std::string bundled = lookup.applicationDir + "/python/python.exe";
            if (lookup.isExecutable(bundled)) return {bundled, {}};
        }
        // The launcher can start several Python versions; -3 asks it for Python 3.
        if (std::string launcher = lookup.findOnPath("py"); !launcher.empty()) return {launcher, {"-3"}};
        if (std::string python = lookup.findOnPath("python"); !python.empty()) return {python, {}};
        return {"python", {}};
    }
    if (lookup.isExecutable("/usr/bin/python3")) return {"/usr/bin/python3", {}};
    if (std::string python = lookup.findOnPath("python3"); !python.empty()) return {python, {}};
    if (std::string python = lookup.findOnPath("python"); !python.empty()) return {python, {}};
    // Nothing was found: the bare name goes out, and a failure shows up only when the process is
    // started.
    return {"python3", {}};
}

PythonCommand pythonCommand() {
    PythonLookup lookup;
    if (const char* value = std::getenv("MATHLOOM_PYTHON")) lookup.fromEnvironment = value;
    if (QCoreApplication::instance())
        lookup.applicationDir = QCoreApplication::applicationDirPath().toStdString();
#ifdef _WIN32
    lookup.windows = true;
#endif
    lookup.isExecutable = [](const std::string& path) {
        const QFileInfo info(QString::fromStdString(path));
        return info.isFile() && info.isExecutable();
    };
    lookup.findOnPath = [](const std::string& name) {
        // findExecutable gives an empty string for a miss, which choosePython() tests for.
        return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
    };
    return choosePython(lookup);
}

} // namespace cas
