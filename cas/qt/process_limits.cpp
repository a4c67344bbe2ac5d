// Unix: the cap is set in the child between fork and exec, so it holds from
// the interpreter's first allocation. Windows: the process joins a job object
// with a per-process memory limit as soon as it has started (the job lives as
// long as the process). The system calls are the engine's platform file's.
#include "cas/qt/process_limits.h"

#include "engine/support/platform.h"

#include <QObject>
#include <QProcess>

#include <algorithm>

namespace cas {

namespace {

constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;

} // namespace

std::uint64_t defaultWorkerMemoryLimit() {
    const std::uint64_t quarter = engine::platform::physicalMemoryBytes() / 4;
    if (quarter == 0) return 2 * kGiB;
    return std::clamp(quarter, kGiB, 2 * kGiB);
}

void limitWorkerMemory(QProcess& process, std::uint64_t bytes) {
    if (bytes == 0) return;
#if defined(Q_OS_WIN)
    QObject::connect(&process, &QProcess::started, &process,
                     [&process, bytes] { engine::platform::capProcessMemory(process.processId(), bytes); });
#elif defined(Q_OS_UNIX)
    // Runs in the child after fork: capOwnMemory makes only async-signal-safe calls.
    process.setChildProcessModifier([bytes] { engine::platform::capOwnMemory(bytes); });
#else
    (void)process;
#endif
}

} // namespace cas
