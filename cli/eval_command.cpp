// mathloom-cli eval and the interactive prompt: lines in, results out. The
// lines form one program, and symbolic operations are answered by the
// algebra service (started only when a line needs it).
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/program_session.h"
#include "cli/value_json.h"

#include "engine/display/value_presentation.h"
#include "engine/eval/engine_settings.h"
#include "engine/program/line_program.h"

#include <iostream>
#include <memory>
#include <optional>

namespace cli {

using namespace engine;

namespace {

// Runs lines of math through one engine program and prints what each came to, either from a file
// or from standard input. The file path parses its arguments, reads every line, settles once and
// then walks the ids in program order. The prompt keeps one session for its whole run and settles
// after each line, so a line is answered before the next is read. Both share the same one-line
// text form, while JSON is offered for files only.
struct EvalOptions {
    EngineOptions engine;
    bool json = false;
    std::optional<std::string> file;
};

std::string readableResult(const std::string& id, const LineResult& r, const std::string& line,
                           NumberForm form) {
    std::string out = id + "  ";
    switch (r.status) {
    case LineStatus::Empty: return out + "(empty)";
    case LineStatus::Pending: return out + "(waiting for the symbolic engine)";
    case LineStatus::Error:
        out += "error: " + r.message;
        // Tests whether a position is present, not its value, so an error at position 0 is still
        // located.
        if (r.pos) out += " (at " + std::to_string(*r.pos) + ")";
        return out;
    case LineStatus::Value: {
        // The display text depends on the source line as well as the result. When it comes back
        // empty, the result's own text is shown instead.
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
        // The two special outcomes are settled first, because they replace the solution text.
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
    // Each case above returns, so this is reached only by a status value outside the list and
    // gives the bare id.
    return out;
}

std::optional<EvalOptions> parseEvalOptions(const Args& args, std::string& error) {
    EvalOptions o;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Engine options get the first look at each argument; the tests below see only what was
        // not one of them.
        OptionRead read = readEngineOption(args, k, o.engine, error);
        if (read == OptionRead::Bad) return std::nullopt;
        if (read == OptionRead::Read) continue;
        if (a == "--json") {
            o.json = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and is taken as FILE, while "-q" is refused
            // here.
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

int runEval(const Args& args) {
    std::string error;
    auto options = parseEvalOptions(args, error);
    if (!options) return usageError(error);

    std::unique_ptr<ProgramSession> session = ProgramSession::open(options->engine);
    if (!session) return 1;
    if (!session->readFile(options->file)) return 1;
    session->settle();
    const LineProgram& program = session->program();
    NumberForm form = options->engine.form;
    for (const std::string& id : program.ids()) {
        const LineResult& r = program.result(id);
        if (options->json) {
            auto j = lineResultToJson(id, r);
            // "display" is added only when there is text for it, so readers of the JSON must treat
            // the key as optional.
            std::string shown = valueDisplayText(r, program.source(id), form);
            if (!shown.empty()) j["display"] = shown;
            std::cout << dumpLine(j) << "\n";
        } else {
            std::cout << readableResult(id, r, program.source(id), form) << "\n";
        }
    }
    return 0;
}

int runPrompt(bool interactive) {
    ProgramSession session{EngineOptions{}};
    LineProgram& program = session.program();
    if (interactive) std::cout << "Mathloom 0.1.0. Type a line of math; an empty line or Ctrl-D ends.\n";
    std::string line;
    int number = 0;
    while (true) {
        if (interactive) std::cout << "> " << std::flush;
        if (!std::getline(std::cin, line)) break;
        // Drops the carriage return of a CRLF line before the empty test, so "\r" alone counts as
        // empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only an interactive user ends with an empty line. Piped empty lines are numbered and
        // answered too, which keeps L3 matching the third input line.
        if (interactive && line.empty()) break;
        std::string id = "L" + std::to_string(++number);
        program.set(id, line);
        session.settle();
        // Prints the new line's result only; earlier lines are not shown again.
        std::cout << readableResult(id, program.result(id), line, NumberForm::Exact) << "\n";
    }
    return 0;
}

} // namespace cli
