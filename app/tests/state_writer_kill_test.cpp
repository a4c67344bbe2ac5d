// The state writer under kill -9: a child makes numbered edits through the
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

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#define MATHLOOM_CAN_FORK 1
#endif

namespace fs = std::filesystem;
using namespace app;

namespace {

#if defined(MATHLOOM_CAN_FORK) && defined(MATHLOOM_KILL_HELPER)

constexpr int kRounds = 15;
constexpr const char* kPauseMs = "20"; // 50 edits a second, faster than anyone types

// Reads the child's numbers until it has printed at least `until` of them
// (or its output ends); answers the last one.
long long readNumbers(int fd, int until, std::string& pendingText, int& seen, long long last) {
    char buffer[256];
    while (seen < until) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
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
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(out[0]);
            dup2(out[1], STDOUT_FILENO);
            execl(MATHLOOM_KILL_HELPER, MATHLOOM_KILL_HELPER, path.c_str(), kPauseMs,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        int seen = 0;
        long long last = readNumbers(out[0], editsBeforeKill(random), text, seen, 0);
        ASSERT_GT(seen, 0) << "the helper made no edit";
        usleep(static_cast<useconds_t>(microsecondsBeforeKill(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        last = readNumbers(out[0], INT_MAX, text, seen, last); // what it printed before it died
        close(out[0]);

        const long long stored = storedNumber(path);
        const long long lost = std::max(0LL, last - stored);
        figures += (figures.empty() ? "" : " ") + std::to_string(lost);
        EXPECT_GE(stored, previous) << "an edit stored in an earlier round was lost";
        EXPECT_GE(stored, last - 1) << "edits up to " << last << " were made, " << stored << " is stored";
        previous = stored;
    }
    std::cout << "edits lost per kill: " << figures << "\n";
    RecordProperty("lostPerKill", figures);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

#else
TEST(StateWriterKill, EachKillLosesAtMostTheEditInFlight) {
    GTEST_SKIP() << "the kill test needs fork and signals";
}
#endif

} // namespace
