/*
 * Asks the operating system for processor and memory figures, and puts memory limits on this
 * process or another one. On Windows both caps go through one job helper, which takes an open
 * process handle; elsewhere they set a resource limit directly. No state is kept between calls. A
 * refusal comes back as a return value rather than an exception: a fallback count, 0 or false.
 */
#include "engine/support/platform.h"

#include <algorithm>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif
#endif

namespace engine::platform {

namespace {

// hardware_concurrency may return 0 when the count is unknown, so the result is lifted to 1.
unsigned fallbackProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

#ifdef _WIN32
// A job that caps each process in it; the handle is closed at once, since a job stays alive as long as a
// process is assigned to it, and the cap should end with the process, not with us.
bool capInJob(HANDLE process, std::uint64_t bytes) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // ProcessMemoryLimit takes effect only with this flag set.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
    // The limit is set before the process joins, so it is never in the job uncapped; if setting
    // fails, it is not assigned.
    const bool ok = SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
                    AssignProcessToJobObject(job, process);
    CloseHandle(job);
    return ok;
}
#endif

} // namespace

#ifdef _WIN32

unsigned usableProcessorCount() {
    DWORD_PTR processMask = 0, systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) || processMask == 0) {
        return fallbackProcessorCount();
    }
    unsigned count = 0;
    // Clears the lowest set bit per step: 1011 becomes 1010, 1000, then 0, giving 3.
    for (; processMask; processMask &= processMask - 1) ++count;
    return count;
}

std::uint64_t physicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    // Windows requires the size to be filled in before the call.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

bool capOwnMemory(std::uint64_t bytes) noexcept { return capInJob(GetCurrentProcess(), bytes); }

bool capProcessMemory(std::int64_t processId, std::uint64_t bytes) noexcept {
    // Assigning a process to a job needs these two access rights.
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(processId));
    if (!process) return false;
    const bool ok = capInJob(process, bytes);
    CloseHandle(process);
    return ok;
}

#else

unsigned usableProcessorCount() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return fallbackProcessorCount();
}

std::uint64_t physicalMemoryBytes() {
#ifdef _SC_PHYS_PAGES
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for an unknown value, which must not reach the unsigned product.
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
    return 0;
}

bool capOwnMemory(std::uint64_t bytes) noexcept {
    rlimit limit{};
    // Lowering the hard limit too keeps an unprivileged process from raising its cap again.
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

bool capProcessMemory([[maybe_unused]] std::int64_t processId,
                      [[maybe_unused]] std::uint64_t bytes) noexcept {
#ifdef __linux__
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
    return prlimit(static_cast<pid_t>(processId), RLIMIT_AS, &limit, nullptr) == 0;
#else
    return false;
#endif
}

#endif

} // namespace engine::platform
