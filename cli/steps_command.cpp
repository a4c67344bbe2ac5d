// mathloom-cli steps: the worked steps of one line (the last by default), as
// the window shows them under "Show steps": each row's sentence and its
// calculator-text line, or JSON Lines with the TeX. Integrals ask the real
// algebra service for their method tree.
#include "cli/command.h"
#include "cli/program_session.h"
#include "cli/value_json.h"

#include "app/text/catalogue.h"
#include "cas/steps/steps_display.h"

#include <iostream>
#include <memory>
#include <optional>

namespace cli {

using namespace engine;

namespace {

// file and text exclude each other, and with neither set the lines come from standard input. An
// unset line stands for the program's last one.
struct StepsOptions {
    EngineOptions engine;
    std::optional<std::string> file;
    std::optional<std::string> text;
    std::optional<std::string> line;
    app::Language lang = app::Language::En;
    bool json = false;
};

// Returns nothing on a usage error, with error already holding the message, so the caller only has
// to print it.
std::optional<StepsOptions> parseStepsOptions(const Args& args, std::string& error) {
    StepsOptions o;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // The shared options are tried first. When one is read, k already stands on its value, and
        // continue lets the loop step past it.
        OptionRead read = readEngineOption(args, k, o.engine, error);
        if (read == OptionRead::Bad) return std::nullopt;
        if (read == OptionRead::Read) continue;
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (k + 1 >= args.size()) {
                error = std::string(a) + " takes " + what;
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like, so --text "-x" works although a bare
            // -x would be an unknown option.
            return args[++k];
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--line") {
            // The assignment is the test: value has already set error when it gives nothing.
            if (!(o.line = value("a line ID, like L2"))) return std::nullopt;
        } else if (a == "--text") {
            if (!(o.text = value("the TEXT of one line"))) return std::nullopt;
        } else if (a == "--lang") {
            auto lang = value("en or ko");
            if (!lang) return std::nullopt;
            if (*lang != "en" && *lang != "ko") {
                error = "--lang takes en or ko";
                return std::nullopt;
            }
            o.lang = *lang == "ko" ? app::Language::Ko : app::Language::En;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.file) {
            error = "steps reads one FILE at most";
            return std::nullopt;
        } else {
            o.file = a;
        }
    }
    // Checked after the loop so that the order of FILE and --text makes no difference.
    if (o.file && o.text) {
        error = "steps takes a FILE or --text TEXT, not both";
        return std::nullopt;
    }
    return o;
}

// Why a line gets no "Show steps", in the command line's own words.
std::string noStepsReason(const LineResult& r) {
    switch (r.status) {
    case LineStatus::Empty: return "This line is empty";
    case LineStatus::Error: return "This line has an error: " + r.message;
    case LineStatus::Pending: return "This line is still waiting for the symbolic engine";
    // These statuses can carry a finished result and still offer no steps, so they share the
    // general sentence below.
    case LineStatus::Value:
    case LineStatus::Function:
    case LineStatus::Symbolic:
    case LineStatus::Relation:
    case LineStatus::Curve:
    case LineStatus::Equation:
    case LineStatus::Solved: break;
    }
    return "Steps are shown under diff, integrate and solve lines";
}

nlohmann::ordered_json rowJson(const cas::steps::StepRow& row, bool equations) {
    nlohmann::ordered_json j{{"depth", row.depth},
                             {"rule", row.rule},
                             {"sentence", row.sentence},
                             {"tex", row.tex},
                             {"label", row.label}};
    // Only solve lines get the eqs key; for other operations it is left out, not written empty.
    if (equations) j["eqs"] = row.eqs;
    return j;
}

void printText(const std::string& id, const std::string& source, const cas::steps::StepsSection& section) {
    std::cout << id << "  " << source << "\n" << section.title << "\n";
    // The count runs on through all depths and does not restart inside nested steps.
    int number = 0;
    for (const cas::steps::StepRow& row : section.rows) {
        const std::string indent(static_cast<size_t>(row.depth) * 2, ' ');
        const std::string mark = std::to_string(++number) + ". ";
        // Blanks as wide as the number, so the label lines up under the sentence. For the tenth
        // row at depth 1 the indent is 2 and "10. " is 4 wide, which puts the label at column 6,
        // counting from 0.
        const std::string under(mark.size(), ' ');
        if (!row.sentence.empty()) {
            std::cout << indent << mark << row.sentence << "\n";
            if (!row.label.empty()) std::cout << indent << under << row.label << "\n";
        } else {
            // Without a sentence the label takes the numbered line itself, so no number is left
            // standing alone.
            std::cout << indent << mark << row.label << "\n";
        }
    }
    for (const std::string& note : section.notes) std::cout << note << "\n";
}

} // namespace

int runSteps(const Args& args) {
    std::string error;
    auto options = parseStepsOptions(args, error);
    if (!options) return usageError(error);

    std::unique_ptr<ProgramSession> session = ProgramSession::open(options->engine);
    if (!session) return 1;
    // --text uses the same ID that the first line of a file would get, so --line L1 works for
    // both.
    if (options->text) session->program().set("L1", *options->text);
    else if (!session->readFile(options->file)) return 1;
    // Must come before the result is read: a line still waiting for the service would be reported
    // as Pending and get no steps.
    session->settle();

    LineProgram& program = session->program();
    // Has to come before the next line, because value_or evaluates its argument even when --line
    // was given, and back() needs at least one ID.
    if (program.ids().empty()) return usageError("steps needs at least one line");
    const std::string id = options->line.value_or(program.ids().back());
    if (!program.has(id)) return usageError("there is no line " + id);

    const LineResult& result = program.result(id);
    const std::optional<SymbolicCall> call = program.symbolicCall(id);
    // A line without steps is a valid answer and not a failure: the reason goes to standard output
    // and the exit code is 0.
    if (!cas::steps::stepsOffered(result, call)) {
        const std::string reason = noStepsReason(result);
        if (options->json)
            std::cout << dumpLine(nlohmann::ordered_json{{"id", id}, {"error", reason}}) << "\n";
        else std::cout << id << ": " << reason << "\n";
        return 0;
    }

    const app::Catalogue& texts = app::catalogue(app::CatalogueId::Learning, options->lang);
    cas::steps::StepsRequest request;
    // Relies on stepsOffered having turned down a line that has no symbolic call.
    request.call = *call;
    request.settings = program.settings();
    request.texts = [&texts](std::string_view key, const cas::steps::StepTextArgs& slots) {
        return texts.fillSub("steps", key, slots);
    };
    cas::SymbolicResolver* service = session->serviceResolver();
    // Captures the session, the service and the request itself by reference, so it may only be
    // called while this function runs; showSteps below does so.
    request.integralSteps = [&](const NodeList& integral) -> std::optional<cas::AnswerRecord> {
        // Canned answers have no service behind them, so integrals get a failure record with this
        // sentence.
        if (!service) return cas::failureAnswer("Integration steps need the algebra service");
        auto answer = service->resolveRecord("integral_steps", integral, request.settings);
        // The first call sends the request if its answer isn't there yet. After settling, the same
        // call with the same arguments picks the answer up; if there is still none, the empty
        // result goes back to showSteps.
        if (!answer) {
            session->settle(); // the client's time limit bounds the wait
            answer = service->resolveRecord("integral_steps", integral, request.settings);
        }
        return answer;
    };
    const cas::steps::StepsSection section = cas::steps::showSteps(request);

    if (!options->json) {
        printText(id, program.source(id), section);
        return 0;
    }
    const bool equations = call->op == "solve";
    for (const cas::steps::StepRow& row : section.rows)
        std::cout << dumpLine(rowJson(row, equations)) << "\n";
    // Notes follow the rows as objects with a single note key, which is how a reader of the JSON
    // Lines tells them from steps.
    for (const std::string& note : section.notes)
        std::cout << dumpLine(nlohmann::ordered_json{{"note", note}}) << "\n";
    return 0;
}

} // namespace cli
