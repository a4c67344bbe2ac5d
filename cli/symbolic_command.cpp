// mathloom-cli symbolic: one symbolic request through the real algebra
// service, its answer record printed as one JSON line.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/value_json.h"

#include "cas/core/answer_json.h"
#include "cas/qt/algebra_host.h"
#include "engine/eval/engine_settings.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <iostream>
#include <optional>

namespace cli {

using namespace engine;

namespace {

struct SymbolicOptions {
    EngineSettings settings;
    int timeoutMs = cas::kDefaultTimeLimitMs;
    std::string op;
    std::vector<std::string> args;
};

std::optional<SymbolicOptions> parseSymbolicOptions(const Args& args, std::string& error) {
    SymbolicOptions o;
    bool haveOp = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Arguments are calculator text, so only "--" marks an option (-x is a negation).
        if (a == "--complex") {
            o.settings.complex = true;
        } else if (a == "--angle") {
            auto unit = k + 1 < args.size() ? angleUnitFromText(args[++k]) : std::nullopt;
            if (!unit) {
                error = "--angle takes rad or deg";
                return std::nullopt;
            }
            o.settings.angle = *unit;
        } else if (a == "--timeout") {
            auto ms = parseMilliseconds(k + 1 < args.size() ? &args[++k] : nullptr);
            if (!ms) {
                error = kTimeoutUsage;
                return std::nullopt;
            }
            o.timeoutMs = *ms;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (!haveOp) {
            o.op = a;
            haveOp = true;
        } else {
            o.args.push_back(a);
        }
    }
    if (!haveOp) {
        error = "symbolic needs an operation, like symbolic diff \"x^3\" x";
        return std::nullopt;
    }
    return o;
}

} // namespace

int runSymbolic(const Args& args) {
    std::string error;
    auto options = parseSymbolicOptions(args, error);
    if (!options) return usageError(error);

    cas::AnswerRecord record;
    NodeList trees;
    try {
        for (const std::string& a : options->args) trees.push_back(argumentTree(a));
    } catch (const MathError& e) {
        record = cas::failureAnswer(e.message);
        std::cout << dumpLine(cas::answerToJson(record)) << "\n";
        return 0;
    }

    cas::AlgebraHostOptions hostOptions;
    hostOptions.timeLimitMs = options->timeoutMs;
    cas::AlgebraHost host(hostOptions);
    std::optional<cas::AnswerRecord> answer = host.resolver().resolveRecord(options->op, trees, options->settings);
    if (!answer) {
        host.waitUntilIdle(); // the client's time limit bounds the wait
        answer = host.resolver().resolveRecord(options->op, trees, options->settings);
    }
    record = answer.value_or(cas::failureAnswer(cas::kRestartMessage));
    std::cout << dumpLine(cas::answerToJson(record)) << "\n";
    return 0;
}

} // namespace cli
