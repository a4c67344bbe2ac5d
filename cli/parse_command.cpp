// mathloom-cli parse: one line read into its statement, as JSON.
#include "cli/command.h"
#include "cli/value_json.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <iostream>

namespace cli {

using namespace engine;

int runParse(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("parse takes exactly one TEXT argument");
    try {
        std::cout << dumpLine(statementToJson(parseStatement(args[0]))) << "\n";
    } catch (const MathError& e) {
        // Text that doesn't parse still gives one JSON line and exit code 0; only a wrong argument
        // count is a usage error. pos is null when the error has no position, so the key stays
        // present.
        nlohmann::ordered_json j{{"error", e.message}};
        j["pos"] = e.pos ? nlohmann::ordered_json(*e.pos) : nlohmann::ordered_json(nullptr);
        std::cout << dumpLine(j) << "\n";
    }
    return 0;
}

} // namespace cli
