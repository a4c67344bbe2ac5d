// mathloom-cli calc: calculations committed in turn on a calculator tape,
// which can be read from a file and written back to it, as the calculator
// tool keeps it; the answers come from the algebra service or canned ones.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/program_session.h"
#include "cli/value_json.h"

#include "engine/display/exact_form.h"
#include "input/calculator/calculator.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

namespace cli {

namespace {

// One input in command-line order. The line number is looked up on the tape as it stands when the
// step runs, so earlier steps can shift what it points at.
struct Step {
    enum class Kind { Append, Edit, After } kind = Kind::Append;
    std::size_t line = 0; // from 1, for Edit and After
    std::string text;
};

struct CalcOptions {
    EngineOptions engine;
    bool json = false;
    std::optional<std::string> tapeFile;
    std::vector<Step> steps;
};

// Walks the arguments once and keeps plain inputs, edits and insertions in one list, so they run
// in the order typed. Engine options get the first look at each argument; what no option claims
// becomes an appended input.
std::optional<CalcOptions> parseCalcOptions(const Args& args, std::string& error) {
    CalcOptions o;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        OptionRead read = readEngineOption(args, k, o.engine, error);
        if (read == OptionRead::Bad) return std::nullopt;
        if (read == OptionRead::Read) continue;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--tape") {
            if (k + 1 >= args.size()) {
                error = "--tape takes a FILE";
                return std::nullopt;
            }
            o.tapeFile = args[++k];
        } else if (a == "--edit" || a == "--after") {
            std::size_t line = 0;
            // Both the number and the text must follow, hence k + 2. For the three arguments
            // --edit 2 5+1, k is 0 and k + 2 is 2, still below 3; without the text the size is 2
            // and the option is refused.
            if (k + 2 >= args.size() || !(std::istringstream(args[k + 1]) >> line) || line == 0) {
                error = a + " takes a line number N (from 1) and a TEXT";
                return std::nullopt;
            }
            o.steps.push_back({a == "--edit" ? Step::Kind::Edit : Step::Kind::After, line, args[k + 2]});
            k += 2;
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '(' &&
                   a[1] != ' ') {
            // -5, -(x) and a lone minus are inputs, but -x ends here because a letter right after
            // the minus reads as an option; the same input can be given as -(x) or with a space
            // after the minus.
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            o.steps.push_back({Step::Kind::Append, 0, a});
        }
    }
    return o;
}

// Optional members are written only when set, so whoever reads the JSON must take a missing key as
// false or absent.
nlohmann::ordered_json entryJson(const input::TapeEntry& e) {
    nlohmann::ordered_json j{{"id", e.id}, {"source", e.source}, {"text", e.text}};
    if (e.exact) j["exact"] = *e.exact;
    if (e.math) j["math"] = true;
    if (e.note) j["note"] = true;
    if (e.constant) j["constant"] = true;
    if (e.def) j["def"] = *e.def;
    return j;
}

// One tape entry as the tool shows it, in plain text.
std::string shownText(const input::TapeEntry& e, engine::NumberForm form) {
    if (e.note) return e.text;
    if (form == engine::NumberForm::Exact && e.exact) return engine::prettySymbols(*e.exact);
    return e.text + (e.constant ? " + C" : "");
}

// The tape file: none or a missing file is an empty tape; a file that can't
// be read as a tape is left alone and reported.
bool readTapeFile(const std::string& path, std::vector<input::TapeEntry>& tape) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true; // written when the calculations are done
    std::ostringstream text;
    text << in.rdbuf();
    auto read = input::readTape(text.str());
    if (!read) {
        std::cerr << "mathloom-cli: " << path << " is not a calculator tape (a JSON list of entries)\n";
        return false;
    }
    tape = std::move(*read);
    return true;
}

std::string describe(const input::LiveResult& live) {
    switch (live.state) {
    case input::LiveResult::State::Error: return live.message;
    case input::LiveResult::State::Pending: return "the symbolic engine did not answer";
    case input::LiveResult::State::None: return "it gives nothing to keep";
    case input::LiveResult::State::Entry: return "";
    }
    return "";
}

} // namespace

// Loads the tape, picks a resolver, commits the steps in turn, then prints and stores the result.
// Usage errors and an unreadable tape return before any step runs, and so before the tape file is
// opened for writing; a step that fails only sets status to 1 and the later ones still run.
int runCalc(const Args& args) {
    std::string error;
    auto options = parseCalcOptions(args, error);
    if (!options) return usageError(error);
    if (options->steps.empty()) return usageError("calc takes at least one INPUT");

    std::vector<input::TapeEntry> stored;
    if (options->tapeFile && !readTapeFile(*options->tapeFile, stored)) return 1;

    // Both owners live in this scope because resolver is a bare pointer into whichever one is
    // filled, and the calculator is handed that pointer for the rest of the function.
    std::optional<CannedResolver> canned;
    std::unique_ptr<cas::AlgebraHost> host;
    engine::SymbolicResolver* resolver = nullptr;
    try {
        if (options->engine.resolverFile) {
            canned = CannedResolver::fromFile(*options->engine.resolverFile);
            resolver = &*canned;
        } else {
            cas::AlgebraHostOptions hostOptions;
            hostOptions.timeLimitMs = options->engine.timeLimitMs;
            host = std::make_unique<cas::AlgebraHost>(hostOptions);
            resolver = &host->resolver();
        }
    } catch (const std::exception& e) {
        std::cerr << "mathloom-cli: " << e.what() << "\n";
        return 1;
    }

    // Ids the same on every run, so output can be compared; never one the
    // tape already holds.
    std::set<std::string> taken;
    for (const auto& e : stored) taken.insert(e.id);
    int counter = 0;
    auto newId = [&taken, &counter] {
        std::string id;
        do {
            std::string digits = std::to_string(++counter);
            // Pads to seven digits: 1 gives c0000001 and 12 gives c0000012. The size test keeps
            // the unsigned subtraction from wrapping once the counter has eight digits.
            id = "c" + std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
        } while (!taken.insert(id).second);
        return id;
    };
    input::Calculator::Options calcOptions;
    calcOptions.settings = options->engine.settings;
    calcOptions.resolver = resolver;
    calcOptions.newId = newId;
    input::Calculator calc(std::move(stored), calcOptions);
    // Canned answers are there at once or stay pending for good, so without a host there is
    // nothing to wait for. With one, busy is tested again after each refresh, in case the refresh
    // left more work.
    auto settle = [&] {
        if (!host) return;
        while (host->resolver().busy()) {
            host->waitUntilIdle();
            calc.refresh();
        }
    };

    int status = 0;
    for (const Step& step : options->steps) {
        if (step.kind != Step::Kind::Append) {
            if (step.line > calc.tape().size()) {
                std::cerr << "mathloom-cli: the tape has no line " << step.line << "\n";
                status = 1;
                continue;
            }
            const std::string& id = calc.tape()[step.line - 1].id;
            if (step.kind == Step::Kind::Edit) calc.startEdit(id);
            else calc.startAfter(id);
        }
        calc.setInput(step.text);
        settle();
        // Index the new entry will have, taken before the commit because an append makes the tape
        // longer. On a tape of three lines an append lands at 3, --edit 2 at 1, and --after 2 at
        // 2, right under index 1.
        const std::size_t at = step.kind == Step::Kind::Append ? calc.tape().size()
                               : step.kind == Step::Kind::Edit ? step.line - 1
                                                               : step.line;
        // Copied before the commit, so a refusal can be explained from the state that led to it.
        const input::LiveResult live = calc.live();
        if (!calc.commit()) {
            std::string why = describe(live);
            std::cerr << "mathloom-cli: not committed: " << step.text << (why.empty() ? "" : ": " + why)
                      << "\n";
            calc.cancel();
            status = 1;
            continue;
        }
        // Entries are printed one by one as they are committed; lines that were already on the
        // tape don't appear in JSON output.
        if (options->json) std::cout << dumpLine(entryJson(calc.tape()[at])) << "\n";
    }
    settle();

    if (!options->json) {
        if (calc.tape().empty()) std::cout << "(the tape is empty)\n";
        for (std::size_t k = 0; k < calc.tape().size(); ++k) {
            const input::TapeEntry shown = calc.shown(k);
            std::cout << k + 1 << "  " << shown.source << "  " << (shown.note ? "" : "= ")
                      << shownText(shown, options->engine.form) << "\n";
        }
    }
    if (options->tapeFile) {
        // Reached even when some steps failed, so the inputs that did commit are kept.
        std::ofstream out(*options->tapeFile, std::ios::binary | std::ios::trunc);
        out << input::writeTape(calc.tape());
        if (!out) {
            std::cerr << "mathloom-cli: can't write " << *options->tapeFile << "\n";
            return 1;
        }
    }
    return status;
}

} // namespace cli
