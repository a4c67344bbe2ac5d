// mathloom-cli eval and the interactive prompt: lines in, results out.
#include "cli/command.h"
#include "cli/session.h"
#include "cli/value_json.h"

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/program/standalone_line.h"

#include <fstream>
#include <iostream>
#include <optional>

namespace cli {

using namespace engine;

namespace {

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

} // namespace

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
            std::cout << dumpLine(lineResultToJson(id, r)) << "\n";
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
    Session session{EngineSettings{}};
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

} // namespace cli
