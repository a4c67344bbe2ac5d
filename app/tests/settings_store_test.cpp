// The settings store: round trips, verbatim keys, and damaged files kept aside.
#include "app/state/settings_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
// Defined just where fork, pipe and waitpid are available; without it the kill test at the end is
// left out of the build.
#define MATHLOOM_CAN_FORK 1
#endif

namespace fs = std::filesystem;
using app::SettingsStore;
using app::StoreOpenResult;

namespace {

// Gives every test its own folder and a path inside it where no file exists yet, so a test's first
// open starts from nothing unless the test writes the file itself.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps runs at the same time, or leftovers of a crashed run, from
        // sharing a folder.
        dir = fs::temp_directory_path() / ("mathloom-store-" + std::to_string(seed()));
        fs::create_directories(dir);
        path = dir / "settings.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be deleted does not fail
        // the test.
        fs::remove_all(dir, ec);
    }

    // Binary mode keeps the comparison byte for byte. A file that cannot be opened reads as an
    // empty string.
    static std::string readBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole content. The stream closes on return, so the bytes are in the file before
    // a store opens it.
    static void writeBytes(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    fs::path dir;
    fs::path path;
};

// A Korean user's data folder: on Windows a narrow path is read in the system's code page, so the
// store must hand SQLite the path as UTF-8 and never through a narrow native string.
TEST_F(SettingsStoreTest, StoreInAFolderWithKoreanNameOpensAndReopens) {
    const fs::path korean = dir / fs::path(u8"수학 자료") / "settings.sqlite";
    {
        SettingsStore store;
        ASSERT_EQ(store.open(korean), StoreOpenResult::Ok);
        EXPECT_TRUE(store.set("calculator.v1", "kept"));
    }
    // Reopening alone would also pass if both opens garbled the name in the same way; this checks
    // that the file lies under the intended name.
    EXPECT_TRUE(fs::exists(korean));
    SettingsStore store;
    ASSERT_EQ(store.open(korean), StoreOpenResult::Ok);
    EXPECT_EQ(store.get("calculator.v1"), std::optional<std::string>("kept"));
}

TEST_F(SettingsStoreTest, ValuesSurviveClosingAndReopening) {
    {
        SettingsStore store;
        ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
        EXPECT_FALSE(store.get("calculator.v1"));
        EXPECT_TRUE(store.set("calculator.v1", R"({"lines":[]})"));
        EXPECT_TRUE(store.set("calculator.tool.v1", "calc"));
        EXPECT_TRUE(store.set("calculator.tool.v1", "geo")); // replaces
        EXPECT_TRUE(store.setMany({{"a.v1", "1"}, {"b.v1", ""}}));
        EXPECT_TRUE(store.set("gone.v1", "x"));
        EXPECT_TRUE(store.remove("gone.v1"));
        // Removing a key that was never stored counts as success.
        EXPECT_TRUE(store.remove("never.v1"));
    }
    SettingsStore store;
    ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
    EXPECT_EQ(store.get("calculator.v1"), R"({"lines":[]})");
    EXPECT_EQ(store.get("calculator.tool.v1"), "geo");
    // An empty value is still a value: an absent key would give an empty optional, which does not
    // equal "".
    EXPECT_EQ(store.get("b.v1"), "");
    EXPECT_FALSE(store.get("gone.v1"));
    // Keys come back sorted, not in the order they were written: calculator.v1 was set first but
    // is listed last.
    EXPECT_EQ(store.keys(),
              (std::vector<std::string>{"a.v1", "b.v1", "calculator.tool.v1", "calculator.v1"}));
}

TEST_F(SettingsStoreTest, KeysAndValuesAreStoredVerbatimWhateverTheyContain) {
    // The last pair passes explicit lengths, 10 and 3, because building the strings from plain
    // literals would stop at the zero byte and leave "nul" and "v".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"it's", "quote ' and \" double"},
        {"a; DROP TABLE settings; --", "'); DELETE FROM settings; --"},
        {"x' OR '1'='1", "value ?1 ?2 :name @p $q"},
        {"한국어 키", "√2 ≈ 1.41 \xF0\x9F\x98\x80"},
        {std::string("nul\0inside", 10), std::string("v\0v", 3)},
    };
    {
        SettingsStore store;
        ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
        for (const auto& [key, value] : cases) ASSERT_TRUE(store.set(key, value));
    }
    SettingsStore store;
    ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
    // Catches keys that were merged, cut short or dropped, which the lookups below would not all
    // show.
    EXPECT_EQ(store.keys().size(), cases.size());
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.get(key), value);
    }
    // Differs from a stored key in its last character, so a lookup has to match the whole key.
    EXPECT_FALSE(store.get("x' OR '1'='2"));
}

TEST_F(SettingsStoreTest, GarbageFileIsKeptAsideUntouchedAndAFreshStoreStarts) {
    std::string garbage(5000, '\0');
    // A fixed pattern that repeats after 251 bytes: 7, 138, 18 and so on. It does not begin with
    // the header of an SQLite file, so the content cannot pass for a database.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    writeBytes(path, garbage);

    SettingsStore store;
    ASSERT_EQ(store.open(path), StoreOpenResult::Recovered);
    // The suffix goes after the full file name, giving settings.sqlite.corrupt-1.
    EXPECT_EQ(store.keptAsidePath(), fs::path(path.string() + ".corrupt-1"));
    EXPECT_EQ(readBytes(store.keptAsidePath()), garbage);
    EXPECT_FALSE(store.get("calculator.v1"));
    EXPECT_TRUE(store.set("calculator.v1", "{}"));
    store.close();

    // Ok rather than Recovered shows that the store started after the recovery is itself a sound
    // database.
    ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
    EXPECT_EQ(store.get("calculator.v1"), "{}");
}

TEST_F(SettingsStoreTest, TruncatedDatabaseIsRecoveredWithoutOverwritingEarlierCopies) {
    {
        SettingsStore store;
        ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
        std::map<std::string, std::string> many;
        // 400 values of 200 bytes make about 80,000 bytes, enough to spread the database over many
        // pages so that halving it loses some.
        for (int i = 0; i < 400; ++i)
            many["key." + std::to_string(i)] = std::string(200, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(store.setMany(many));
    }
    // Takes the first number, so the recovery has to move on to corrupt-2.
    writeBytes(path.string() + ".corrupt-1", "an earlier copy");
    const std::string whole = readBytes(path);
    ASSERT_GT(whole.size(), 8192u);
    // The first half still carries a valid SQLite header. Unlike the garbage file, this one looks
    // like a database and is damaged only further in.
    const std::string cut = whole.substr(0, whole.size() / 2);
    writeBytes(path, cut);

    SettingsStore store;
    ASSERT_EQ(store.open(path), StoreOpenResult::Recovered);
    EXPECT_EQ(readBytes(path.string() + ".corrupt-1"), "an earlier copy");
    EXPECT_EQ(store.keptAsidePath(), fs::path(path.string() + ".corrupt-2"));
    EXPECT_EQ(readBytes(store.keptAsidePath()), cut);
    // No rows are salvaged from the half that remains; the new store starts empty.
    EXPECT_TRUE(store.keys().empty());
    EXPECT_TRUE(store.set("k", "v"));
}

TEST_F(SettingsStoreTest, UnusableLocationFailsAndTheStoreAnswersNothing) {
    // A directory sits where the file's folder should be.
    writeBytes(dir / "blocked", "file, not folder");
    SettingsStore store;
    EXPECT_EQ(store.open(dir / "blocked" / "settings.sqlite"), StoreOpenResult::Failed);
    EXPECT_FALSE(store.isOpen());
    // Calls after a failed open are allowed: reads come back empty and writes return false.
    EXPECT_FALSE(store.get("k"));
    EXPECT_FALSE(store.set("k", "v"));
    EXPECT_FALSE(store.setMany({{"k", "v"}}));
    EXPECT_TRUE(store.keys().empty());
    // Whatever blocks the location is neither moved aside nor changed.
    EXPECT_EQ(readBytes(dir / "blocked"), "file, not folder");
}

TEST_F(SettingsStoreTest, MissingFoldersAreCreated) {
    SettingsStore store;
    EXPECT_EQ(store.open(dir / "a" / "b" / "settings.sqlite"), StoreOpenResult::Ok);
    EXPECT_TRUE(store.set("k", "v"));
}

// The kill uses fork and signals: on other systems the window's own test
// covers it with a child process.
#ifdef MATHLOOM_CAN_FORK
// A process killed in the middle of a burst of writes leaves a database
// that opens cleanly and holds every write that returned before the kill.
TEST_F(SettingsStoreTest, KilledWriterLeavesEveryFinishedWrite) {
    // The child sends one byte through this pipe once enough writes have finished, so the parent
    // needs no timed wait.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SettingsStore store;
        // _exit leaves without running the exit handlers copied from the test process. It also
        // closes the pipe, so the parent's read ends and its assertion fails.
        if (store.open(path) != StoreOpenResult::Ok) _exit(1);
        // There is no end condition: the child keeps writing until it is killed.
        for (int i = 1;; ++i) {
            // The counter and the filler value go in with one call. The filler reuses 50 keys, so
            // write 200 replaces burst.0 and the number of rows stays bounded.
            store.setMany(
                {{"count", std::to_string(i)}, {"burst." + std::to_string(i % 50), std::string(500, 'x')}});
            // Sent after write 200 has returned, which is what lets the parent demand a count of
            // at least 200.
            if (i == 200) {
                const char byte = 1;
                if (write(ready[1], &byte, 1) != 1) _exit(1);
            }
        }
    }
    // The parent must drop its own copy of the write end, or the read below would wait forever if
    // the child died early.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or close runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, and its file locks with it, before the database is opened
    // again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SettingsStore store;
    // Ok rather than Recovered: what an interrupted write leaves behind must not be taken for
    // damage.
    ASSERT_EQ(store.open(path), StoreOpenResult::Ok);
    const auto count = store.get("count");
    ASSERT_TRUE(count);
    // The child may get further before the signal lands, so the exact count is not known.
    EXPECT_GE(std::stoi(*count), 200);
}
#endif

} // namespace
