// The state writer: every value reaches the store without a flush or a
// timer, the caller never waits for the disk, the newest value wins, and
// nothing is lost when the writer goes away.
#include "app/state/state_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

namespace fs = std::filesystem;
using namespace app;

namespace {

class StateWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mathloom-writer-" + std::to_string(std::random_device{}()));
        ASSERT_EQ(store.open(dir / "settings.sqlite"), StoreOpenResult::Ok);
    }
    void TearDown() override {
        store.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Waits (bounded only by the test's timeout) until the store holds value under key.
    void waitFor(const std::string& key, const std::string& value) {
        while (store.get(key) != value) std::this_thread::yield();
    }
    fs::path dir;
    SettingsStore store;
};

TEST_F(StateWriterTest, EachValueIsWrittenWithoutAFlushOrATimer) {
    StateWriter writer(store);
    writer.schedule("calculator.v1", "first edit");
    waitFor("calculator.v1", "first edit");
    writer.schedule("calculator.v1", "second edit");
    writer.schedule("calculator.tool.v1", "calc");
    waitFor("calculator.v1", "second edit");
    waitFor("calculator.tool.v1", "calc");
}

TEST_F(StateWriterTest, SchedulingNeverWaitsForTheStoreAndTheNewestValueWins) {
    StateWriter writer(store);
    // Another connection holds the write lock, as a slow disk or a second writer would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.sqlite").string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int tick = 0; tick < 500; ++tick) writer.schedule("calculator.v1", "tick " + std::to_string(tick));
    EXPECT_TRUE(writer.hasPending());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(writer.hasPending());
    EXPECT_EQ(store.get("calculator.v1"), "tick 499");
}

TEST_F(StateWriterTest, OwnerWritesOtherKeysAtTheSameTime) {
    StateWriter writer(store);
    for (int i = 0; i < 200; ++i) {
        writer.schedule("calculator.v1", "edit " + std::to_string(i));
        ASSERT_TRUE(store.set("calculator.graph.v1", "figure " + std::to_string(i)));
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(store.get("calculator.v1"), "edit 199");
    EXPECT_EQ(store.get("calculator.graph.v1"), "figure 199");
}

TEST_F(StateWriterTest, PendingValuesAreWrittenWhenTheWriterGoesAway) {
    {
        StateWriter writer(store);
        for (int i = 0; i <= 100; ++i) writer.schedule("calculator.v1", "edit " + std::to_string(i));
    }
    EXPECT_EQ(store.get("calculator.v1"), "edit 100");
}

TEST_F(StateWriterTest, FailedWriteIsDroppedAndReportedOnce) {
    SettingsStore none; // never opened, as when the store could not be made
    StateWriter writer(none);
    writer.schedule("k", "v");
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.hasPending());
    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(store.get("k"));
}

} // namespace
