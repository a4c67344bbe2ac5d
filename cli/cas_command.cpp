// mathloom-cli cas: one request in the algebra service's own source language,
// sent as it is through the client, its answer record printed as one JSON
// line. For checking the service itself; `symbolic` takes calculator text.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/value_json.h"

#include "cas/core/answer_json.h"
#include "cas/qt/algebra_host.h"

#include <iostream>

namespace cli {

int runCas(const Args& args) {
    std::string error;
    auto options = parseOperationRequest(
        args, {false, "cas needs an operation, like cas diff 'Sym(\"x\") ** Integer(3)' 'Sym(\"x\")'"},
        error);
    if (!options) return usageError(error);

    cas::AlgebraHostOptions hostOptions;
    hostOptions.timeLimitMs = options->timeoutMs;
    cas::AlgebraHost host(hostOptions);
    // The service reads the sources with its own whitelisted reader; nothing
    // here is trusted or run as code on either side.
    const cas::AnswerRecord record =
        host.runAndWait(options->op, options->operands, options->settings.complex);
    std::cout << dumpLine(cas::answerToJson(record)) << "\n";
    return 0;
}

} // namespace cli
