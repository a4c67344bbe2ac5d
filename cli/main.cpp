// mathloom-cli: the engine and its exports from the command line, for
// scripting and for end-to-end checks of every capability.
#include "cli/command.h"
#include "cli/terminal.h"

#include <iostream>

int main(int argc, char** argv) {
    cli::Args args(argv + 1, argv + argc);
    if (args.empty()) return cli::runPrompt(cli::stdinIsTerminal());
    std::string name = args[0];
    args.erase(args.begin());
    if (name == "help" || name == "--help" || name == "-h") {
        std::cout << cli::usageText();
        return 0;
    }
    for (const cli::Command& command : cli::commands())
        if (command.name == name) return command.run(args);
    return cli::usageError("unknown command " + name);
}
