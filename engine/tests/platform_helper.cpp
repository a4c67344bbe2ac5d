// A child process for the platform tests, since both caps act on a whole process:
//   platform_helper cap-own|cap-by-id <cap MiB> <allocate MiB>
//     caps itself, then asks for the memory: exit 0 when refused, 3 when granted, 2 when capping failed
//   platform_helper one-processor
//     keeps itself to one processor: the exit status is the usable processor count then, 0 on failure
#include "engine/support/platform.h"

#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif
#endif

namespace {

std::int64_t ownProcessId() {
#ifdef _WIN32
    return static_cast<std::int64_t>(GetCurrentProcessId());
#else
    return static_cast<std::int64_t>(getpid());
#endif
}

bool keepToOneProcessor() {
#ifdef _WIN32
    DWORD_PTR processMask = 0, systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) || !processMask) return false;
    return SetProcessAffinityMask(GetCurrentProcess(), processMask & (~processMask + 1)) != 0;
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }
    return false;
#else
    return false;
#endif
}

} // namespace

int main(int argc, char** argv) {
    using namespace engine::platform;
    if (argc == 2 && std::strcmp(argv[1], "one-processor") == 0) {
        return keepToOneProcessor() ? static_cast<int>(usableProcessorCount()) : 0;
    }
    if (argc != 4) return 64;
    const std::uint64_t mib = 1024 * 1024;
    const std::uint64_t cap = std::stoull(argv[2]) * mib;
    const bool capped =
        std::strcmp(argv[1], "cap-own") == 0 ? capOwnMemory(cap) : capProcessMemory(ownProcessId(), cap);
    if (!capped) return 2;
    void* block = std::malloc(static_cast<std::size_t>(std::stoull(argv[3]) * mib));
    if (!block) return 0;
    std::memset(block, 1, static_cast<std::size_t>(std::stoull(argv[3]) * mib));
    std::free(block);
    return 3;
}
