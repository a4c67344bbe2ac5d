// mathloom-cli cas: one request in the algebra service's own source language,
// sent as it is through the client, its answer record printed as one JSON
// line. For checking the service itself; `symbolic` takes calculator text.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/value_json.h"

#include "cas/core/answer_json.h"
#include "cas/qt/algebra_host.h"

#include <iostream>
#include <optional>

namespace cli {

namespace {

struct CasOptions {
    bool complex = false;
    int timeoutMs = cas::kDefaultTimeLimitMs;
    std::string op;
    std::vector<std::string> sources;
};

std::optional<CasOptions> parseCasOptions(const Args& args, std::string& error) {
    CasOptions o;
    bool haveOp = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Sources may start with a minus sign, so only "--" marks an option.
        if (a == "--complex") {
            o.complex = true;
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
            o.sources.push_back(a);
        }
    }
    if (!haveOp) {
        error = "cas needs an operation, like cas diff 'Sym(\"x\") ** Integer(3)' 'Sym(\"x\")'";
        return std::nullopt;
    }
    return o;
}

} // namespace

int runCas(const Args& args) {
    std::string error;
    auto options = parseCasOptions(args, error);
    if (!options) return usageError(error);

    cas::AlgebraHostOptions hostOptions;
    hostOptions.timeLimitMs = options->timeoutMs;
    cas::AlgebraHost host(hostOptions);
    // The service reads the sources with its own whitelisted reader; nothing
    // here is trusted or run as code on either side.
    const cas::AnswerRecord record = host.runAndWait(options->op, options->sources, options->complex);
    std::cout << dumpLine(cas::answerToJson(record)) << "\n";
    return 0;
}

} // namespace cli
