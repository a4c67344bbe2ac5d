#pragma once
// What the cores need from the system beyond the standard library: how many processors this process may
// run on, and a cap on a process's memory (for the algebra helper). The POSIX and Windows halves live in
// platform.cpp and nowhere else.

#include <cstdint>

namespace engine::platform {

// The processors this process is allowed to run on, at least 1. Unlike
// std::thread::hardware_concurrency, this honours the affinity the process was started with (taskset, a
// container's CPU set, Windows' "Set affinity"), so a pool never starts more threads than can run.
unsigned usableProcessorCount();

// The machine's physical memory in bytes, 0 when the system does not say.
std::uint64_t physicalMemoryBytes();

// Caps the calling process's memory at `bytes`: its address space on POSIX (RLIMIT_AS), its committed
// memory on Windows (a Job Object it places itself in). On POSIX it is meant for a child between fork and
// exec and so calls only async-signal-safe functions. False when the system refused.
bool capOwnMemory(std::uint64_t bytes) noexcept;

// The same cap placed by a parent on a started process, by its process id: prlimit on Linux, a Job Object
// on Windows (the job lives on, unnamed, as long as the process does). False where the system offers no
// way (other POSIX systems: cap the child with capOwnMemory before exec instead) or refused.
bool capProcessMemory(std::int64_t processId, std::uint64_t bytes) noexcept;

} // namespace engine::platform
