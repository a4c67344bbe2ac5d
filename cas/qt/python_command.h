// Which Python interpreter runs the algebra worker, found the same way on every system but in each
// system's own places. The header is free of Qt so console programs and tests can name it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cas {

// A program and the arguments that go before the worker's own ("py" takes "-3").
struct PythonCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// What the lookup asks of the system, passed in so that both orders can be tested anywhere.
struct PythonLookup {
    std::string fromEnvironment; // MATHLOOM_PYTHON
    std::string applicationDir;  // empty when there is no application object
    bool windows = false;
    std::function<bool(const std::string& path)> isExecutable;
    std::function<std::string(const std::string& name)> findOnPath; // empty when not found
};

// MATHLOOM_PYTHON when set. On Windows then the private Python installed beside the executable
// (python\python.exe, which carries SymPy), the launcher "py -3", then python on the PATH. Elsewhere
// /usr/bin/python3 (the interpreter that carries the system's SymPy), then python3 or python on the PATH.
PythonCommand choosePython(const PythonLookup& lookup);

// choosePython asked of this system.
PythonCommand pythonCommand();

} // namespace cas
