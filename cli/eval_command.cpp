// mathloom-cli eval and the interactive prompt: lines in, results out. The
// lines form one program, and symbolic operations are answered by the
// algebra service (started only when a line needs it).
#include "cli/arguments.h"
#include "cli/canned_resolver.h"
#include "cli/command.h"
#include "cli/value_json.h"

#include "cas/qt/algebra_host.h"
#include "engine/display/value_presentation.h"
#include "engine/eval/engine_settings.h"
#include "engine/program/line_program.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

namespace cli {

using namespace engine;

namespace {

struct EvalOptions {
    EngineSettings settings;
    NumberForm form = NumberForm::Exact;
    bool json = false;
    int timeLimitMs = cas::kDefaultTimeLimitMs;
    std::optional<std::string> file;
    std::optional<std::string> resolverFile;
};

std::string readableResult(const std::string& id, const LineResult& r, const std::string& line, NumberForm form) {
    std::string out = id + "  ";
    switch (r.status) {
    case LineStatus::Empty: return out + "(empty)";
    case LineStatus::Pending: return out + "(waiting for the symbolic engine)";
    case LineStatus::Error:
        out += "error: " + r.message;
        if (r.pos) out += " (at " + std::to_string(*r.pos) + ")";
        return out;
    case LineStatus::Value: {
        std::string shown = valueDisplayText(r, line, form);
        return out + "= " + (shown.empty() ? r.text : shown);
    }
    case LineStatus::Relation: return out + (r.holds ? "true" : "false");
    case LineStatus::Function: {
        std::string params;
        for (size_t k = 0; k < r.params.size(); ++k) params += (k ? ", " : "") + r.params[k];
        out += "function " + r.name + "(" + params + ")";
        return r.formula ? out + " = " + *r.formula : out;
    }
    case LineStatus::Symbolic: return out + r.text + (r.constant ? " + C" : "");
    case LineStatus::Solved:
        if (r.special == "none") return out + "no solution";
        if (r.special == "all") return out + "every number is a solution";
        return out + r.text + (r.numeric ? " (found numerically)" : "");
    case LineStatus::Curve: return out + r.curve + " curve";
    case LineStatus::Equation: {
        std::string names;
        for (const auto& n : r.unknowns) names += (names.empty() ? "" : ", ") + n;
        return out + "equation in " + names;
    }
    }
    return out;
}

std::optional<EvalOptions> parseEvalOptions(const Args& args, std::string& error) {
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
            o.form = numberFormFromText(*v);
        } else if (a == "--timeout") {
            auto ms = parseMilliseconds(k + 1 < args.size() ? &args[++k] : nullptr);
            if (!ms) {
                error = kTimeoutUsage;
                return std::nullopt;
            }
            o.timeLimitMs = *ms;
        } else if (a == "--resolver") {
            o.resolverFile = next();
            if (!o.resolverFile) {
                error = "--resolver takes a FILE of canned answers";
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

// Waits for the algebra service until no answer is outstanding; a refresh
// may send follow-up requests (a derivative used inside an integral).
void settle(cas::AlgebraHost& host, LineProgram& program) {
    while (host.resolver().busy()) {
        host.waitUntilIdle();
        program.refresh();
    }
}

} // namespace

int runEval(const Args& args) {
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
    std::optional<CannedResolver> canned;
    std::unique_ptr<cas::AlgebraHost> host;
    SymbolicResolver* resolver = nullptr;
    if (options->resolverFile) {
        try {
            canned = CannedResolver::fromFile(*options->resolverFile);
        } catch (const std::exception& e) {
            std::cerr << "mathloom-cli: " << e.what() << "\n";
            return 1;
        }
        resolver = &*canned;
    } else {
        cas::AlgebraHostOptions hostOptions;
        hostOptions.timeLimitMs = options->timeLimitMs;
        host = std::make_unique<cas::AlgebraHost>(hostOptions);
        resolver = &host->resolver();
    }
    // Every line is read before any result is printed: definitions are
    // program-wide, whatever their order.
    LineProgram program({options->settings.angle, options->settings.complex}, resolver);
    std::string line;
    int number = 0;
    while (std::getline(*in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        program.set("L" + std::to_string(++number), line);
    }
    if (in->bad()) {
        std::cerr << "mathloom-cli: reading failed\n";
        return 1;
    }
    if (host) settle(*host, program);
    for (const std::string& id : program.ids()) {
        const LineResult& r = program.result(id);
        if (options->json) {
            auto j = lineResultToJson(id, r);
            std::string shown = valueDisplayText(r, program.source(id), options->form);
            if (!shown.empty()) j["display"] = shown;
            std::cout << dumpLine(j) << "\n";
        } else {
            std::cout << readableResult(id, r, program.source(id), options->form) << "\n";
        }
    }
    return 0;
}

int runPrompt(bool interactive) {
    cas::AlgebraHost host;
    LineProgram program({}, &host.resolver());
    if (interactive) std::cout << "Mathloom 0.1.0. Type a line of math; an empty line or Ctrl-D ends.\n";
    std::string line;
    int number = 0;
    while (true) {
        if (interactive) std::cout << "> " << std::flush;
        if (!std::getline(std::cin, line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (interactive && line.empty()) break;
        std::string id = "L" + std::to_string(++number);
        program.set(id, line);
        settle(host, program);
        std::cout << readableResult(id, program.result(id), line, NumberForm::Exact) << "\n";
    }
    return 0;
}

} // namespace cli
