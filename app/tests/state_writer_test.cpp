// The coalescing writer: newest value wins, one write per flush, nothing lost on quit.
#include "app/state/state_writer.h"

#include <gtest/gtest.h>

#include <random>

namespace fs = std::filesystem;
using namespace app;
using namespace std::chrono_literals;

namespace {

// Tests a writer that gathers values by key and puts them into a real settings store in a
// temporary folder. Time is passed in by hand, so no test has to wait. Scheduled values stay in
// memory until a flush or the end of the writer, so the store must outlive it.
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
    fs::path dir;
    SettingsStore store;
};

TEST_F(StateWriterTest, BurstIsWrittenOnceWithTheNewestValues) {
    StateWriter writer(store, 300ms);
    const auto start = StateWriter::Clock::time_point{};
    for (int tick = 0; tick < 50; ++tick)
        writer.schedule("calculator.v1", "tick " + std::to_string(tick), start + tick * 10ms);
    writer.schedule("calculator.tool.v1", "calc", start + 20ms);

    // The delay runs from the first scheduled value. Later ones replace the text but do not push
    // the time back, or steady editing would never be saved.
    EXPECT_EQ(writer.dueAt(), start + 300ms);
    // True here means that nothing failed, not that something was written.
    EXPECT_TRUE(writer.flushIfDue(start + 299ms));
    EXPECT_FALSE(store.get("calculator.v1")); // not yet due
    EXPECT_TRUE(writer.flushIfDue(start + 300ms));
    EXPECT_FALSE(writer.hasPending());
    EXPECT_FALSE(writer.dueAt());
    EXPECT_EQ(store.get("calculator.v1"), "tick 49");
    EXPECT_EQ(store.get("calculator.tool.v1"), "calc");
}

TEST_F(StateWriterTest, PendingValuesAreWrittenWhenTheWriterGoesAway) {
    {
        StateWriter writer(store, 10s);
        writer.schedule("calculator.v1", "last edit");
    }
    EXPECT_EQ(store.get("calculator.v1"), "last edit");
}

TEST_F(StateWriterTest, FailedFlushIsDroppedAndReported) {
    StateWriter writer(store);
    // Closed before the flush, so that the write has to fail.
    store.close();
    writer.schedule("k", "v");
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.hasPending());
}

} // namespace
