// The state writer under kill -9 (TerminateProcess on Windows): a child makes numbered edits through the
// writer and is killed at a random moment, again and again. Each kill may
// lose only the edit in flight, and never an edit that was already stored.
#include "app/state/settings_store.h"
#include "app/state/state_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
// Together with MATHLOOM_KILL_HELPER, the path of the helper program, this selects the real test;
// without them a stub that skips is built.
#define MATHLOOM_CAN_FORK 1
#endif

namespace fs = std::filesystem;
using namespace app;

namespace {

#if (defined(MATHLOOM_CAN_FORK) || defined(_WIN32)) && defined(MATHLOOM_KILL_HELPER)

constexpr int kRounds = 15;
// Text rather than a number, because it is handed to the helper as a command-line argument.
constexpr const char* kPauseMs = "20"; // 50 edits a second, faster than anyone types

// The helper as a child process whose standard output we read, killed without warning: SIGKILL on
// POSIX, TerminateProcess on Windows.
class KilledChild {
public:
#ifdef _WIN32
    // Any failure leaves m_process null, which started() reports.
    explicit KilledChild(const fs::path& store) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&m_read, &write, &inherit, 0)) return;
        // The child inherits every inheritable handle, so the read end is taken out and only the
        // write end is meant for it.
        SetHandleInformation(m_read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        const std::wstring helper = fs::path(MATHLOOM_KILL_HELPER).make_preferred().wstring();
        // The quotes keep paths with spaces in one argument. CreateProcessW may write into its
        // command line, hence a modifiable string.
        std::wstring command = L"\"" + helper + L"\" \"" + fs::path(store).make_preferred().wstring() +
                               L"\" " + fs::path(kPauseMs).wstring();
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                           &process)) {
            m_process = process.hProcess;
            CloseHandle(process.hThread);
        }
        // The child has its own copy. If this one stayed open, the pipe would not end when the
        // child dies, and the last read would wait for good.
        CloseHandle(write);
    }
    ~KilledChild() {
        if (m_process) CloseHandle(m_process);
        if (m_read) CloseHandle(m_read);
    }
    bool started() const { return m_process != nullptr; }
    // A read from the pipe of a dead child fails once it is empty; the -1 ends the loop in
    // readNumbers.
    long read(char* buffer, std::size_t size) {
        DWORD got = 0;
        return ReadFile(m_read, buffer, static_cast<DWORD>(size), &got, nullptr) ? static_cast<long>(got)
                                                                                 : -1;
    }
    static void pause(int microseconds) { Sleep(static_cast<DWORD>(microseconds / 1000)); }
    // True when it ended by being killed.
    bool kill() {
        // The same code is checked below, so a child that had already ended by itself with another
        // code does not pass as killed.
        if (!TerminateProcess(m_process, 137)) return false;
        // TerminateProcess returns before the process is gone; the store must not be opened until
        // it is.
        WaitForSingleObject(m_process, INFINITE);
        DWORD code = 0;
        return GetExitCodeProcess(m_process, &code) && code == 137;
    }

private:
    HANDLE m_process = nullptr;
    HANDLE m_read = nullptr;
#else
    explicit KilledChild(const fs::path& store) {
        int out[2];
        if (pipe(out) != 0) return;
        m_child = fork();
        if (m_child == 0) {
            close(out[0]);
            // The helper's ordinary printf output now goes into the pipe; this survives the exec.
            dup2(out[1], STDOUT_FILENO);
            execl(MATHLOOM_KILL_HELPER, MATHLOOM_KILL_HELPER, store.c_str(), kPauseMs,
                  static_cast<char*>(nullptr));
            // Reached only if the helper could not be started. _exit avoids running the test
            // program's exit handlers in the forked copy.
            _exit(127);
        }
        // As long as the parent held a write end, read would not report the end of the output
        // after the kill.
        close(out[1]);
        m_read = out[0];
    }
    ~KilledChild() {
        if (m_read >= 0) close(m_read);
    }
    bool started() const { return m_child > 0; }
    long read(char* buffer, std::size_t size) { return static_cast<long>(::read(m_read, buffer, size)); }
    static void pause(int microseconds) { usleep(static_cast<useconds_t>(microseconds)); }
    bool kill() {
        ::kill(m_child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and collects its status so that no zombie remains.
        waitpid(m_child, &status, 0);
        return WIFSIGNALED(status);
    }

private:
    pid_t m_child = -1;
    int m_read = -1;
#endif
};

// Reads the child's numbers until it has printed at least `until` of them
// (or its output ends); answers the last one.
long long readNumbers(KilledChild& child, int until, std::string& pendingText, int& seen, long long last) {
    char buffer[256];
    while (seen < until) {
        const long got = child.read(buffer, sizeof buffer);
        if (got <= 0) break;
        pendingText.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pendingText.find('\n')) != std::string::npos;) {
            last = std::stoll(pendingText.substr(0, end));
            pendingText.erase(0, end + 1);
            ++seen;
        }
    }
    return last;
}

// Opens the store as a new start of the program would and insists that nothing in the record was
// damaged. A source of another form leaves the number at 0.
long long storedNumber(const fs::path& path) {
    SettingsStore store;
    EXPECT_EQ(store.open(path), StoreOpenResult::Ok);
    RandomIdSource ids;
    StateReadReport report;
    const StateRecord record = readStateRecord(store.get(kStateKey).value_or(""), {}, ids, report);
    EXPECT_FALSE(report.lostAnything());
    long long number = 0;
    std::sscanf(record.lines.front().source.c_str(), "n = %lld", &number);
    return number;
}

TEST(StateWriterKill, EachKillLosesAtMostTheEditInFlight) {
    const fs::path dir =
        fs::temp_directory_path() / ("mathloom-kill-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path path = dir / "mathloom.db";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> editsBeforeKill(3, 40);
    std::uniform_int_distribution<int> microsecondsBeforeKill(0, 25000); // anywhere between two edits

    long long previous = 0;
    std::string figures;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // All rounds use one store, and the helper continues from the number it finds there, so
        // numbers should rise from round to round.
        KilledChild child(path);
        ASSERT_TRUE(child.started());
        std::string text;
        int seen = 0;
        long long last = readNumbers(child, editsBeforeKill(random), text, seen, 0);
        ASSERT_GT(seen, 0) << "the helper made no edit";
        KilledChild::pause(microsecondsBeforeKill(random));
        ASSERT_TRUE(child.kill());
        // Must follow the kill: with no practical limit on the count, this returns when the output
        // ends.
        last = readNumbers(child, INT_MAX, text, seen, last); // what it printed before it died

        const long long stored = storedNumber(path);
        // The helper prints after handing over the edit, so a kill in between can leave stored one
        // above last; that counts as no loss.
        const long long lost = std::max(0LL, last - stored);
        figures += (figures.empty() ? "" : " ") + std::to_string(lost);
        EXPECT_GE(stored, previous) << "an edit stored in an earlier round was lost";
        // If 37 was the last number printed, 36 or more must be stored; 35 would mean that more
        // than the edit in flight was lost.
        EXPECT_GE(stored, last - 1) << "edits up to " << last << " were made, " << stored << " is stored";
        previous = stored;
    }
    std::cout << "edits lost per kill: " << figures << "\n";
    RecordProperty("lostPerKill", figures);
    std::error_code ec;
    // With an error code, a failed clean-up does not throw and fail the test.
    fs::remove_all(dir, ec);
}

#else
// Keeps the same name, so the test is listed as skipped instead of missing.
TEST(StateWriterKill, EachKillLosesAtMostTheEditInFlight) {
    GTEST_SKIP() << "the kill test needs a way to start and kill a child process";
}
#endif

} // namespace
