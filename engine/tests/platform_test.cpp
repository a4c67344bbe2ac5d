// The platform file's two services, each tried in a child process (platform_helper.cpp), since a cap or
// an affinity acts on a whole process.
#include "engine/support/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace {

// The helper's exit status, through the system's shell.
int runHelper(const std::string& arguments) {
    std::string program = MATHLOOM_PLATFORM_HELPER;
#ifdef _WIN32
    // cmd.exe reads a '/' as the start of a switch.
    for (char& c : program) {
        if (c == '/') c = '\\';
    }
    return std::system(("\"" + program + "\" " + arguments).c_str());
#else
    const int status = std::system(("'" + program + "' " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

bool underWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

TEST(Platform, UsableProcessorsAreAtLeastOneAndNoMoreThanTheMachineHas) {
    const unsigned usable = engine::platform::usableProcessorCount();
    EXPECT_GE(usable, 1u);
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(usable, std::thread::hardware_concurrency());
    }
}

TEST(Platform, PhysicalMemoryIsKnownAndPlausible) {
    const std::uint64_t bytes = engine::platform::physicalMemoryBytes();
    EXPECT_GE(bytes, 256ULL << 20);
    EXPECT_LT(bytes, 1ULL << 50);
}

TEST(Platform, UsableProcessorsFollowTheProcessAffinity) { EXPECT_EQ(runHelper("one-processor"), 1); }

TEST(Platform, CappedProcessIsRefusedMemoryBeyondTheCap) {
    if (underWine()) {
        GTEST_SKIP() << "Wine accepts a job's memory limit but does not enforce it";
    }
    // 256 MiB is ample for the program itself; 1 GiB is well beyond it.
    EXPECT_EQ(runHelper("cap-own 256 1024"), 0);
#if defined(_WIN32) || defined(__linux__)
    EXPECT_EQ(runHelper("cap-by-id 256 1024"), 0);
#endif
}

TEST(Platform, CappedProcessStillGetsMemoryWithinTheCap) {
    EXPECT_EQ(runHelper("cap-own 512 16"), 3);
#if defined(_WIN32) || defined(__linux__)
    EXPECT_EQ(runHelper("cap-by-id 512 16"), 3);
#endif
}

} // namespace
