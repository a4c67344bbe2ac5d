// The algebra stack for programs without a window (the command line, tests):
// one worker process, its client and the shared resolver, plus a way to wait
// for answers on a local event loop.
#pragma once

#include "cas/core/algebra_client.h"
#include "cas/core/symbolic_resolver.h"
#include "cas/qt/process_transport.h"

#include <memory>

namespace cas {

struct AlgebraHostOptions {
    int timeLimitMs = kDefaultTimeLimitMs;
    ProcessOptions process;
};

class AlgebraHost {
public:
    // Creates a QCoreApplication when the program has none yet.
    explicit AlgebraHost(AlgebraHostOptions options = {});
    ~AlgebraHost();
    AlgebraHost(const AlgebraHost&) = delete;
    AlgebraHost& operator=(const AlgebraHost&) = delete;

    AlgebraClient& client();
    SymbolicResolver& resolver();

    // Runs the event loop until the resolver has nothing in flight; false
    // when maxMs (if not negative) passed first.
    bool waitUntilIdle(int maxMs = -1);
    // Sends one request straight through the client and waits for its record.
    AnswerRecord runAndWait(const std::string& op, const std::vector<std::string>& sources, bool complex);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace cas
