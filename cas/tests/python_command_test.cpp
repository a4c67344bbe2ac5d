/*
 * Checks which Python program, and with which arguments, choosePython picks for a described
 * system. The description carries its file check and PATH search as functions, so the tests feed
 * it made-up sets and maps and never depend on the machine they run on. One table goes down the
 * order of preference for Windows and for other systems by taking candidates away, and a second
 * test puts the environment's choice ahead of them on both.
 */
#include "cas/qt/python_command.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using cas::choosePython;
using cas::PythonCommand;
using cas::PythonLookup;

// A system with the given executables (full paths) and programs on the PATH (name -> path).
PythonLookup systemWith(bool windows, std::set<std::string> executables,
                        std::map<std::string, std::string> path) {
    PythonLookup lookup;
    lookup.windows = windows;
    lookup.applicationDir = "C:/Program Files/Mathloom";
    // Both lambdas capture by copy because the lookup outlives this function's parameters.
    lookup.isExecutable = [executables](const std::string& file) { return executables.count(file) > 0; };
    lookup.findOnPath = [path](const std::string& name) {
        auto it = path.find(name);
        // An empty string stands for a name that is not on the PATH.
        return it == path.end() ? std::string() : it->second;
    };
    return lookup;
}

TEST(PythonCommand, EachSystemTakesTheFirstInterpreterInItsOrder) {
    const std::string bundled = "C:/Program Files/Mathloom/python/python.exe";
    const std::map<std::string, std::string> both = {
        {"py", "C:/Windows/py.exe"}, {"python", "C:/Py/python.exe"}, {"python3", "/opt/bin/python3"}};
    struct Case {
        const char* what;
        PythonLookup lookup;
        PythonCommand expected;
    };
    // The map named both offers every PATH candidate at once, so those rows prove precedence and
    // not mere availability. With nothing found, a bare program name still comes back.
    const Case cases[] = {
        {"windows: the private Python first", systemWith(true, {bundled}, both), {bundled, {}}},
        {"windows: then the launcher, asked for Python 3",
         systemWith(true, {}, both),
         {"C:/Windows/py.exe", {"-3"}}},
        {"windows: then python on the PATH",
         systemWith(true, {}, {{"python", "C:/Py/python.exe"}}),
         {"C:/Py/python.exe", {}}},
        {"windows: nothing found", systemWith(true, {}, {}), {"python", {}}},
        {"elsewhere: the system's interpreter",
         systemWith(false, {"/usr/bin/python3"}, both),
         {"/usr/bin/python3", {}}},
        {"elsewhere: then python3 on the PATH", systemWith(false, {}, both), {"/opt/bin/python3", {}}},
        {"elsewhere: nothing found", systemWith(false, {}, {}), {"python3", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PythonCommand chosen = choosePython(c.lookup);
        EXPECT_EQ(chosen.program, c.expected.program);
        EXPECT_EQ(chosen.arguments, c.expected.arguments);
    }
}

TEST(PythonCommand, EnvironmentChoiceComesBeforeEverything) {
    for (bool windows : {true, false}) {
        PythonLookup lookup =
            systemWith(windows, {"/usr/bin/python3", "C:/Program Files/Mathloom/python/python.exe"},
                       {{"py", "C:/Windows/py.exe"}});
        // This path is in neither the executables nor the PATH map, so the choice is taken as
        // given, without a check.
        lookup.fromEnvironment = "D:/tools/python.exe";
        const PythonCommand chosen = choosePython(lookup);
        EXPECT_EQ(chosen.program, "D:/tools/python.exe");
        EXPECT_TRUE(chosen.arguments.empty());
    }
}

} // namespace
