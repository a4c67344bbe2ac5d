// mathloom-cli symbolic: one symbolic request through the real algebra
// service, its answer record printed as one JSON line.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/value_json.h"

#include "cas/core/answer_json.h"
#include "cas/qt/algebra_host.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <iostream>

namespace cli {

using namespace engine;

int runSymbolic(const Args& args) {
    std::string error;
    // The braces hold this command's own parsing settings, including the message for a missing
    // operation.
    auto options = parseOperationRequest(
        args, {true, "symbolic needs an operation, like symbolic diff \"x^3\" x"}, error);
    if (!options) return usageError(error);

    cas::AnswerRecord record;
    NodeList trees;
    try {
        // Every operand is parsed before the host is created, so a syntax error never reaches the
        // service. It is printed as a failure record in the same JSON form as a real answer, with
        // exit code 0.
        for (const std::string& a : options->operands) trees.push_back(argumentTree(a));
    } catch (const MathError& e) {
        record = cas::failureAnswer(e.message);
        std::cout << dumpLine(cas::answerToJson(record)) << "\n";
        return 0;
    }

    cas::AlgebraHostOptions hostOptions;
    hostOptions.timeLimitMs = options->timeoutMs;
    cas::AlgebraHost host(hostOptions);
    std::optional<cas::AnswerRecord> answer =
        host.resolver().resolveRecord(options->op, trees, options->settings);
    // The first call may only have sent the request; the second, with the same arguments, fetches
    // the answer that arrived during the wait.
    if (!answer) {
        host.waitUntilIdle(); // the client's time limit bounds the wait
        answer = host.resolver().resolveRecord(options->op, trees, options->settings);
    }
    // If there is still no answer after the wait, the restart message is printed as a failure, so
    // the output is one record in every case.
    record = answer.value_or(cas::failureAnswer(cas::kRestartMessage));
    std::cout << dumpLine(cas::answerToJson(record)) << "\n";
    return 0;
}

} // namespace cli
