// mathloom-cli learn: the practice templates headlessly: the catalogue, one
// exercise as JSON, an answer check, the mock exam and the templates' audit.
#include "cli/command.h"
#include "cli/value_json.h"

#include "learn/generators/check_answer.h"
#include "learn/generators/exercise_json.h"
#include "learn/generators/mock_exam.h"
#include "learn/generators/template_audit.h"
#include "learn/generators/template_catalogue.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace cli {

namespace {

// A seed: a whole number from 0 to 2^31 − 1.
std::optional<std::int64_t> parseSeed(const std::string& text) {
    // from_chars skips no spaces and takes no plus sign, so " 7" and "+7" fail. Comparing `end`
    // with the end of the text refuses "7a", where parsing stops after the 7. Empty text and
    // numbers too large for 64 bits come back through `ec`, and "-3" parses but fails the range
    // test.
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 2147483647) return std::nullopt;
    return v;
}
constexpr const char* kSeedUsage = "a seed is a whole number from 0 to 2147483647";

int learnList(const Args& args) {
    // args[0] is the subcommand's own name, so a size of 1 means that nothing follows it. The
    // other subcommands count the same way.
    if (args.size() != 1) return usageError("learn list takes no arguments");
    for (const learn::Template& t : learn::allTemplates())
        std::cout << t.key << "\t" << t.level << "\t" << t.topic << "\n";
    return 0;
}

// Runs a step that may meet an unknown template: its message and exit 1.
template <class F> int withTemplate(F&& run) {
    // Only std::invalid_argument is turned into a message; other exceptions pass through to the
    // caller. The work has to happen inside `run` for an unknown template to be caught here.
    try {
        return run();
    } catch (const std::invalid_argument& e) {
        std::cerr << "mathloom-cli: " << e.what() << "\n";
        return 1;
    }
}

int learnMake(const Args& args) {
    std::string lang = "en";
    // Collects what isn't --lang, so the option may stand before, between or after TEMPLATE and
    // SEED.
    std::vector<std::string> rest;
    for (std::size_t k = 1; k < args.size(); ++k) {
        if (args[k] == "--lang") {
            // The bounds test comes first, so a --lang at the very end gives the usage error and
            // never reads past the arguments.
            if (k + 1 >= args.size() || (args[k + 1] != "en" && args[k + 1] != "ko"))
                return usageError("--lang takes en or ko");
            // Steps over the value as well, or the language would be counted among the positional
            // words.
            lang = args[++k];
        } else {
            rest.push_back(args[k]);
        }
    }
    if (rest.size() != 2) return usageError("learn make takes TEMPLATE SEED, like learn make exam-dice 7");
    auto seed = parseSeed(rest[1]);
    if (!seed) return usageError(kSeedUsage);
    return withTemplate([&] {
        std::cout << dumpLine(learn::exerciseToJson(learn::makeExercise(rest[0], *seed), lang)) << "\n";
        return 0;
    });
}

int learnCheck(const Args& args) {
    // The answer must arrive as one argument; an unquoted x = 2 would be three and fail this
    // count.
    if (args.size() != 4)
        return usageError(
            "learn check takes TEMPLATE SEED ANSWER, like learn check equation-linear 3 'x = 2'");
    auto seed = parseSeed(args[2]);
    if (!seed) return usageError(kSeedUsage);
    return withTemplate([&] {
        // Nothing is stored between commands: the exercise is made again from its template and
        // seed, so SEED must be the one given to learn make.
        learn::Verdict v = learn::checkAnswer(learn::makeExercise(args[1], *seed), args[3]);
        std::cout << dumpLine({{"verdict", v.text()}}) << "\n";
        return 0;
    });
}

int learnMock(const Args& args) {
    std::optional<std::string> elective;
    std::optional<std::int64_t> seed;
    for (std::size_t k = 1; k < args.size(); ++k) {
        if (args[k] == "--seed") {
            // Assigns and tests in one step: a missing value or a bad seed both end here, and a
            // good one is stored.
            if (k + 1 >= args.size() || !(seed = parseSeed(args[k + 1])))
                return usageError(std::string("--seed: ") + kSeedUsage);
            ++k;
        } else if (!elective && (args[k] == "calc2" || args[k] == "stats")) {
            elective = args[k];
        } else {
            return usageError("learn mock takes calc2 or stats and --seed N");
        }
    }
    if (!elective || !seed)
        return usageError("learn mock takes calc2 or stats and --seed N, like learn mock stats --seed 4");
    // The generator is held here and the lambda refers to it, so every draw advances one sequence
    // and the whole exam follows from the seed. Drawing from a copy would start the sequence
    // again.
    learn::SeededRandom random = learn::seededRandom(*seed);
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const learn::Exercise& e : learn::mockExam(*elective, [&] { return random.fraction(); }))
        out.push_back(learn::exerciseToJson(e));
    // Indented by two spaces over several lines, unlike the single-line output of make and check.
    std::cout << out.dump(2) << "\n";
    return 0;
}

int learnAudit(const Args& args) {
    int seeds = 100;
    if (args.size() == 3 && args[1] == "--seeds") {
        // Borrows the seed parser for a count, then narrows the range. 0 is a valid seed but not a
        // valid count, and the upper limit makes the cast to int lossless.
        auto n = parseSeed(args[2]);
        if (!n || *n < 1 || *n > 100000) return usageError("--seeds takes a whole number from 1 to 100000");
        seeds = static_cast<int>(*n);
    } else if (args.size() != 1) {
        return usageError("learn audit takes --seeds N");
    }
    learn::AuditReport report = learn::auditTemplates(seeds);
    for (const learn::AuditFinding& f : report.findings)
        std::cout << f.templateKey << " seed " << f.seed << ": " << f.problem << "\n";
    std::cout << report.templates << " templates × " << report.seeds << " seeds: " << report.findings.size()
              << " problems\n";
    // Any finding gives exit code 1, so a script can test the audit without reading its output.
    return report.findings.empty() ? 0 : 1;
}

} // namespace

// Passes the arguments on whole, with the subcommand's name still at index 0; the functions above
// rely on that for their counts and indexes.
int runLearn(const Args& args) {
    if (args.empty()) return usageError("learn needs list, make, check, mock or audit");
    const std::string& what = args[0];
    if (what == "list") return learnList(args);
    if (what == "make") return learnMake(args);
    if (what == "check") return learnCheck(args);
    if (what == "mock") return learnMock(args);
    if (what == "audit") return learnAudit(args);
    return usageError("learn needs list, make, check, mock or audit, not " + what);
}

} // namespace cli
