// Unix: setrlimit(RLIMIT_AS) in the child between fork and exec, so the cap
// holds from the interpreter's first allocation. Windows: the process joins a
// job object with a per-process memory limit as soon as it has started; the
// job's handle lives as long as the QProcess.
#include "cas/qt/process_limits.h"

#include <QObject>
#include <QProcess>

#include <algorithm>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace cas {

namespace {

constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;

std::uint64_t physicalMemory() {
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) return status.ullTotalPhys;
    return 0;
#elif defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return 0;
#else
    return 0;
#endif
}

#if defined(Q_OS_WIN)
// Owns the job handle; closing it does not end the process (no kill-on-close).
class JobHandle final : public QObject {
public:
    JobHandle(HANDLE job, QObject* parent) : QObject(parent), m_job(job) {}
    ~JobHandle() override { CloseHandle(m_job); }

private:
    HANDLE m_job;
};
#endif

} // namespace

std::uint64_t defaultWorkerMemoryLimit() {
    const std::uint64_t quarter = physicalMemory() / 4;
    if (quarter == 0) return 2 * kGiB;
    return std::clamp(quarter, kGiB, 2 * kGiB);
}

void limitWorkerMemory(QProcess& process, std::uint64_t bytes) {
    if (bytes == 0) return;
#if defined(Q_OS_WIN)
    QObject::connect(&process, &QProcess::started, &process, [&process, bytes] {
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        if (!job) return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        info.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
        HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                   static_cast<DWORD>(process.processId()));
        const bool joined = child && SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info,
                                                             sizeof info) &&
                            AssignProcessToJobObject(job, child);
        if (child) CloseHandle(child);
        if (!joined) {
            CloseHandle(job);
            return;
        }
        new JobHandle(job, &process);
    });
#elif defined(Q_OS_UNIX)
    // Runs in the child after fork: only async-signal-safe calls.
    process.setChildProcessModifier([bytes] {
        struct rlimit limit;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        limit.rlim_max = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_AS, &limit);
    });
#else
    (void)process;
#endif
}

} // namespace cas
