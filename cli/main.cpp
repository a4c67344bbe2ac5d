// mathloom-cli: the engine and its exports from the command line, for
// scripting and for end-to-end checks of every capability.
#include "cli/session.h"
#include "cli/terminal.h"
#include "cli/value_json.h"

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/program/standalone_line.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr const char* kUsage = R"(Mathloom 0.1.0 command line

Usage:
  mathloom-cli                      interactive prompt (when standard input is a terminal)
  mathloom-cli parse TEXT           print the parsed line as JSON
  mathloom-cli eval [options] [FILE]
                                    evaluate lines from FILE or standard input
  mathloom-cli help                 this text

Options of eval:
  --angle rad|deg                   angle unit (default rad)
  --complex                         complex mode (default real)
  --form exact|decimal              number form (default exact)
  --json                            one JSON object per line (JSON Lines)

Exit status: 0 when the input could be read (a line with an error is a
result, not a failure), 1 when a file cannot be read, 2 for a usage error.
)";

int usageError(const std::string& message) {
    std::cerr << "mathloom-cli: " << message << "\n\n" << kUsage;
    return 2;
}

int runParse(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("parse takes exactly one TEXT argument");
    try {
        std::cout << cli::dumpLine(cli::statementToJson(parseStatement(args[0]))) << "\n";
    } catch (const MathError& e) {
        nlohmann::ordered_json j{{"error", e.message}};
        j["pos"] = e.pos ? nlohmann::ordered_json(*e.pos) : nlohmann::ordered_json(nullptr);
        std::cout << cli::dumpLine(j) << "\n";
    }
    return 0;
}

std::string readableResult(const std::string& id, const LineResult& r) {
    std::string out = id + "  ";
    switch (r.status) {
    case LineStatus::Empty: return out + "(empty)";
    case LineStatus::Error:
        out += "error: " + r.message;
        if (r.pos) out += " (at " + std::to_string(*r.pos) + ")";
        return out;
    case LineStatus::Value: return out + "= " + r.text;
    case LineStatus::Relation: return out + (r.holds ? "true" : "false");
    case LineStatus::Function: {
        std::string params;
        for (size_t k = 0; k < r.params.size(); ++k) params += (k ? ", " : "") + r.params[k];
        return out + "function " + r.name + "(" + params + ")";
    }
    default: return out + std::string(lineStatusText(r.status)) + (r.text.empty() ? "" : ": " + r.text);
    }
}

struct EvalOptions {
    EngineSettings settings;
    bool json = false;
    std::optional<std::string> file;
};

std::optional<EvalOptions> parseEvalOptions(const std::vector<std::string>& args, std::string& error) {
    EvalOptions o;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        auto next = [&]() -> std::optional<std::string> {
            if (k + 1 >= args.size()) return std::nullopt;
            return args[++k];
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--complex") {
            o.settings.complex = true;
        } else if (a == "--angle") {
            auto v = next();
            auto unit = v ? angleUnitFromText(*v) : std::nullopt;
            if (!unit) {
                error = "--angle takes rad or deg";
                return std::nullopt;
            }
            o.settings.angle = *unit;
        } else if (a == "--form") {
            auto v = next();
            if (!v || (*v != "exact" && *v != "decimal")) {
                error = "--form takes exact or decimal";
                return std::nullopt;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.file) {
            error = "eval reads one FILE at most";
            return std::nullopt;
        } else {
            o.file = a;
        }
    }
    return o;
}

int runEval(const std::vector<std::string>& args) {
    std::string error;
    auto options = parseEvalOptions(args, error);
    if (!options) return usageError(error);

    std::ifstream file;
    std::istream* in = &std::cin;
    if (options->file && *options->file != "-") {
        file.open(*options->file, std::ios::binary);
        if (!file) {
            std::cerr << "mathloom-cli: can't read " << *options->file << "\n";
            return 1;
        }
        in = &file;
    }
    EmptyEnvironment env;
    std::string line;
    int number = 0;
    while (std::getline(*in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string id = "L" + std::to_string(++number);
        LineResult r = evaluateStandaloneLine(line, env, options->settings);
        if (options->json)
            std::cout << cli::dumpLine(cli::lineResultToJson(id, r)) << "\n";
        else
            std::cout << readableResult(id, r) << "\n";
    }
    if (in->bad()) {
        std::cerr << "mathloom-cli: reading failed\n";
        return 1;
    }
    return 0;
}

int runPrompt(bool interactive) {
    cli::Session session{EngineSettings{}};
    if (interactive) std::cout << "Mathloom 0.1.0. Type a line of math; an empty line or Ctrl-D ends.\n";
    std::string line;
    int number = 0;
    while (true) {
        if (interactive) std::cout << "> " << std::flush;
        if (!std::getline(std::cin, line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (interactive && line.empty()) break;
        std::cout << readableResult("L" + std::to_string(++number), session.enter(line)) << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return runPrompt(cli::stdinIsTerminal());
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "help" || command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "parse") return runParse(args);
    if (command == "eval") return runEval(args);
    return usageError("unknown command " + command);
}
