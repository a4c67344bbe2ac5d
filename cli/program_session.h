// Lines read into one program with the engine options every line-reading
// command shares (--angle, --complex, --form, --timeout, --resolver), and
// the algebra service (or canned answers) behind it.
#pragma once

#include "cas/qt/algebra_host.h"
#include "cli/canned_resolver.h"
#include "cli/command.h"
#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"
#include "engine/program/line_program.h"

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace cli {

struct EngineOptions {
    engine::EngineSettings settings;
    engine::NumberForm form = engine::NumberForm::Exact;
    int timeLimitMs = cas::kDefaultTimeLimitMs;
    std::optional<std::string> resolverFile;
};

inline constexpr std::string_view kEngineOptionsHelp =
    "      --angle rad|deg        angle unit (default rad)\n"
    "      --complex              complex mode (default real)\n"
    "      --form exact|decimal   number form (default exact)\n"
    "      --timeout MS           time limit of one symbolic answer (default 30000)\n"
    "      --resolver FILE        canned symbolic answers instead of the algebra service\n";

enum class OptionRead { NotMine, Read, Bad };

// Reads the engine option at args[k] (and its value, advancing k); on Bad,
// `error` holds the usage message.
OptionRead readEngineOption(const Args& args, size_t& k, EngineOptions& options, std::string& error);

class ProgramSession {
public:
    // Throws std::runtime_error with a sentence when the canned answers
    // can't be used.
    explicit ProgramSession(const EngineOptions& options);
    // The same, printing the sentence and giving null instead of throwing.
    static std::unique_ptr<ProgramSession> open(const EngineOptions& options);

    engine::LineProgram& program() { return *m_program; }

    // Lines L1, L2, … from the stream; false when reading failed.
    bool readLines(std::istream& in);
    // Opens FILE ("-" or none: standard input) and reads it; prints the
    // failure and returns false when it can't be read.
    bool readFile(const std::optional<std::string>& file);
    // Waits until the algebra service has answered everything the lines ask.
    void settle();
    // The algebra service's resolver, for requests no line makes (the steps
    // of an integral); null with canned answers.
    cas::SymbolicResolver* serviceResolver() { return m_host ? &m_host->resolver() : nullptr; }

private:
    std::optional<CannedResolver> m_canned;
    std::unique_ptr<cas::AlgebraHost> m_host;
    std::unique_ptr<engine::LineProgram> m_program;
};

} // namespace cli
