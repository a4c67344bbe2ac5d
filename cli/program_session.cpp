/*
 * Turns the shared command-line options and a stream of input lines into one evaluated program.
 * readEngineOption fills an EngineOptions, and its resolverFile decides in the constructor whether
 * symbolic requests go to canned answers or to an algebra host. The lines are then loaded as one
 * batch, and settle has to run after that before results that depend on the algebra service are
 * final. The program holds a plain pointer to its resolver, so the session owns both and keeps
 * them together.
 */
#include "cli/program_session.h"

#include "cli/arguments.h"

#include <fstream>
#include <iostream>

namespace cli {

using namespace engine;

// Leaves k on the last argument it used, so the caller's own ++k moves to the next option: with
// --angle deg at k = 0 it returns Read with k = 1. On NotMine neither k nor the options have
// changed, and the caller can try the argument itself.
OptionRead readEngineOption(const Args& args, size_t& k, EngineOptions& o, std::string& error) {
    const std::string& a = args[k];
    auto next = [&]() -> std::optional<std::string> {
        if (k + 1 >= args.size()) return std::nullopt;
        return args[++k];
    };
    if (a == "--complex") {
        o.settings.complex = true;
    } else if (a == "--angle") {
        auto v = next();
        auto unit = v ? angleUnitFromText(*v) : std::nullopt;
        if (!unit) {
            error = "--angle takes rad or deg";
            return OptionRead::Bad;
        }
        o.settings.angle = *unit;
    } else if (a == "--form") {
        auto v = next();
        if (!v || (*v != "exact" && *v != "decimal")) {
            error = "--form takes exact or decimal";
            return OptionRead::Bad;
        }
        o.form = numberFormFromText(*v);
    } else if (a == "--timeout") {
        auto ms = parseMilliseconds(k + 1 < args.size() ? &args[++k] : nullptr);
        if (!ms) {
            error = kTimeoutUsage;
            return OptionRead::Bad;
        }
        o.timeLimitMs = *ms;
    } else if (a == "--resolver") {
        // Only the name is stored here; a file that can't be used shows up when the session is
        // constructed.
        o.resolverFile = next();
        if (!o.resolverFile) {
            error = "--resolver takes a FILE of canned answers";
            return OptionRead::Bad;
        }
    } else {
        return OptionRead::NotMine;
    }
    return OptionRead::Read;
}

std::unique_ptr<ProgramSession> ProgramSession::open(const EngineOptions& options) {
    try {
        return std::make_unique<ProgramSession>(options);
    } catch (const std::exception& e) {
        std::cerr << "mathloom-cli: " << e.what() << "\n";
        return nullptr;
    }
}

ProgramSession::ProgramSession(const EngineOptions& options) {
    SymbolicResolver* resolver = nullptr;
    if (options.resolverFile) {
        m_canned = CannedResolver::fromFile(*options.resolverFile);
        // Points into the optional member itself, so the session must stay at one address and
        // m_canned must not be reassigned.
        resolver = &*m_canned;
    } else {
        // The service starts only when a line asks for it.
        cas::AlgebraHostOptions hostOptions;
        hostOptions.timeLimitMs = options.timeLimitMs;
        m_host = std::make_unique<cas::AlgebraHost>(hostOptions);
        resolver = &m_host->resolver();
    }
    // m_program is declared after both resolver owners, so it is destroyed before the resolver it
    // points to.
    m_program = std::make_unique<LineProgram>(SettingsPatch{options.settings.angle, options.settings.complex},
                                              resolver);
}

bool ProgramSession::readLines(std::istream& in) {
    // Every line is read before anything is printed: definitions are
    // program-wide, whatever their order. One recompute for the whole file,
    // not one per line.
    engine::LineProgram::Batch batch;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Files are opened in binary mode, so a CRLF line end still carries its '\r' here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are numbered too, which keeps IDs equal to line numbers in the file: "a",
        // "", "b" become L1, L2 and L3.
        batch.set.emplace_back("L" + std::to_string(++number), line);
    }
    m_program->apply(batch);
    // Running into the end of input also sets failbit, so only badbit counts as a failed read. The
    // lines read before the failure have been applied by then.
    return !in.bad();
}

bool ProgramSession::readFile(const std::optional<std::string>& file) {
    if (!file || *file == "-") {
        if (readLines(std::cin)) return true;
    } else {
        std::ifstream in(*file, std::ios::binary);
        if (!in) {
            std::cerr << "mathloom-cli: can't read " << *file << "\n";
            return false;
        }
        if (readLines(in)) return true;
    }
    std::cerr << "mathloom-cli: reading failed\n";
    return false;
}

void ProgramSession::settle() {
    if (!m_host) return;
    // A refresh may send follow-up requests (a derivative used inside an
    // integral), so wait until nothing is outstanding.
    while (m_host->resolver().busy()) {
        // The order matters: the refresh takes in the answers that have just arrived, and busy is
        // then asked again because it may have sent new requests.
        m_host->waitUntilIdle();
        m_program->refresh();
    }
}

} // namespace cli
