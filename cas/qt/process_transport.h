// Runs the algebra worker as a child Python process speaking JSON lines on
// its standard input and output. The header is free of Qt so console
// programs can name it.
#pragma once

#include "cas/core/algebra_transport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace cas {

struct ProcessOptions {
    std::string python;    // empty: pythonCommand() (python_command.h)
    std::string scriptDir; // empty: algebraScriptDir()
    // The worker's memory cap in bytes; 0: defaultWorkerMemoryLimit() of
    // cas/qt/process_limits.h. A request past it answers with the
    // out-of-memory text.
    std::uint64_t memoryLimitBytes = 0;
};

// The folder holding algebra_worker.py: MATHLOOM_ALGEBRA_SCRIPT when set (a
// folder, or the script itself), else the installed application's folder,
// else the source tree this program was built from.
std::string algebraScriptDir();

class ProcessTransport final : public AlgebraTransport {
public:
    explicit ProcessTransport(ProcessOptions options = {});
    // Needs a running Qt event loop (QCoreApplication) to deliver events.
    std::unique_ptr<WorkerChannel> open(WorkerEvents events) override;

private:
    ProcessOptions m_options;
};

} // namespace cas
