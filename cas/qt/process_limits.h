// The memory cap of the algebra worker: the one part of starting it that
// differs by platform (an address-space limit on Unix, a job object on
// Windows), so that one runaway request can't exhaust the machine.
#pragma once

#include <cstdint>

class QProcess;

namespace cas {

// 2 GiB, or a quarter of the machine's memory when that is less (never
// below 1 GiB, which SymPy needs to start and answer ordinary requests).
std::uint64_t defaultWorkerMemoryLimit();

// Caps the memory of the process once it starts; call before start().
void limitWorkerMemory(QProcess& process, std::uint64_t bytes);

} // namespace cas
