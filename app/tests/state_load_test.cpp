// Opening the stored state record: whatever reading could not keep is copied
// aside unchanged, the cleaned record takes its place, and the person is told once.
#include "app/state/state_load.h"

#include "app/list/expression_list.h"
#include "engine/program/line_program.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

namespace fs = std::filesystem;
using namespace app;
using nlohmann::json;

namespace {

// Every test gets an open store in its own folder. Calling load() twice on that store shows what a
// second start would find after the first has cleaned up.
class StateLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mathloom-load-" + std::to_string(std::random_device{}()));
        ASSERT_EQ(store.open(dir / "settings.sqlite"), StoreOpenResult::Ok);
    }
    void TearDown() override {
        // Closed before the folder is removed, because Windows does not delete a file that is
        // still open.
        store.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    StateLoad load() { return loadStateRecord(store, {}, ids); }

    fs::path dir;
    SettingsStore store;
    RandomIdSource ids;
};

// Reduces a record to its source texts in line order, so a row can state its expected result as
// plain strings.
std::vector<std::string> sourcesOf(const StateRecord& record) {
    std::vector<std::string> out;
    for (const auto& line : record.lines) out.push_back(line.source);
    return out;
}

TEST_F(StateLoadTest, DamagedRecordIsKeptAsideUnchangedAndToldOnce) {
    // The brackets balance, so the depth is the only thing unusual here; a reader that calls
    // itself for each level could run out of stack.
    const std::string deep = std::string(140000, '[') + std::string(140000, ']');
    // Text that is unreadable as a whole opens as one empty line. Smaller damage costs only what
    // it touches: the wrongly shaped line is dropped, and the stray byte becomes the replacement
    // character EF BF BD. Both still count as damage, with a copy and a notice.
    struct Row {
        const char* what;
        std::string stored;
        std::vector<std::string> sources;
    } rows[] = {
        {"nested 140000 deep", "{\"lines\":" + deep + "}", {""}},
        {"not json", "{\"lines\":[{\"source\":\"a\"}", {""}},
        {"an array", R"([{"source":"a"}])", {""}},
        {"a line of the wrong shape",
         R"({"lines":[{"source":"a"},{"source":["b"]},{"source":"c"}]})",
         {"a", "c"}},
        {"one byte that is not UTF-8",
         "{\"lines\":[{\"source\":\"a\"},{\"source\":\"b\xC0\"}]}",
         {"a", "b\xEF\xBF\xBD"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the copy kept for the previous row, which would otherwise push this row's copy to
        // unreadable-2.
        for (const auto& key : store.keys()) store.remove(key);
        ASSERT_TRUE(store.set(kStateKey, row.stored));

        const StateLoad first = load();
        EXPECT_EQ(sourcesOf(first.record), row.sources);
        EXPECT_EQ(first.noticeKey, "stateUnreadable");
        EXPECT_EQ(first.keptAs, "calculator.v1.unreadable-1");
        EXPECT_EQ(store.get(first.keptAs), row.stored);
        // The cleaned record has already replaced the damaged one, which is why the next load has
        // nothing to report.
        EXPECT_EQ(store.get(kStateKey), writeStateRecord(first.record));

        // The first keystroke writes the record: the kept copy stays as it was.
        StateRecord edited = first.record;
        // Needs at least one line, which every row's expected sources provide.
        edited.lines.front().source = "typed";
        store.set(kStateKey, writeStateRecord(edited));
        const StateLoad second = load();
        EXPECT_EQ(second.noticeKey, "");
        EXPECT_EQ(second.keptAs, "");
        EXPECT_EQ(second.record.lines.front().source, "typed");
        EXPECT_EQ(store.get(first.keptAs), row.stored);
        // The full list of keys shows that the second load made no further copy.
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"calculator.v1", "calculator.v1.unreadable-1"}));
    }
}

TEST_F(StateLoadTest, EachDamagedRecordGetsItsOwnCopy) {
    store.set(kStateKey, "first damage");
    EXPECT_EQ(load().keptAs, "calculator.v1.unreadable-1");
    // Damages the record again after the first load cleaned it. Number 1 is taken, so the new copy
    // gets number 2 and the older one stays.
    store.set(kStateKey, "second damage");
    EXPECT_EQ(load().keptAs, "calculator.v1.unreadable-2");
    EXPECT_EQ(store.get("calculator.v1.unreadable-1"), "first damage");
    EXPECT_EQ(store.get("calculator.v1.unreadable-2"), "second damage");
}

TEST_F(StateLoadTest, BinaryValueIsKeptAsTheSameBytes) {
    // The store is closed while a plain SQLite connection puts the row in.
    store.close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.sqlite").string().c_str(), &db), SQLITE_OK);
        // The X literal stores a blob of ten bytes, one of them zero, so handling the value as a C
        // string would cut it short.
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO settings VALUES('calculator.v1', X'89504E470D0A1A0A00FF')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(store.open(dir / "settings.sqlite"), StoreOpenResult::Ok);
    const StateLoad loaded = load();
    EXPECT_EQ(loaded.noticeKey, "stateUnreadable");
    ASSERT_EQ(loaded.keptAs, "calculator.v1.unreadable-1");
    store.close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.sqlite").string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    // Asks SQLite itself for the type and the bytes, so a conversion inside the store cannot hide
    // a change.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT typeof(value), hex(value) FROM settings WHERE key = ?1", -1,
                                 &select, nullptr),
              SQLITE_OK);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
    sqlite3_bind_text(select, 1, loaded.keptAs.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    // The copy must stay a blob; the same bytes saved as text would fail here.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), "blob");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), "89504E470D0A1A0A00FF");
    sqlite3_finalize(select);
    sqlite3_close(db);
}

TEST_F(StateLoadTest, LinesBeyondTheLimitAreKeptAsideWithTheirOwnNotice) {
    json lines = json::array();
    for (int i = 0; i < 2300; ++i)
        lines.push_back({{"id", "l" + std::to_string(i)}, {"source", "y = " + std::to_string(i)}});
    const std::string stored = json{{"lines", lines}}.dump();
    store.set(kStateKey, stored);

    const StateLoad loaded = load();
    ASSERT_EQ(loaded.record.lines.size(), kStoredLineLimit);
    // 2300 stored lines less the 2000 that open leave 300.
    EXPECT_EQ(loaded.report.linesBeyondLimit, 300u);
    // A long record is sound JSON, so it gets a different notice from a damaged one, though it is
    // copied aside in the same way.
    EXPECT_EQ(loaded.noticeKey, "stateLineLimit");
    EXPECT_EQ(store.get(loaded.keptAs), stored);
    EXPECT_EQ(load().noticeKey, ""); // the stored record now holds the lines that were opened
}

// A worksheet of 100,000 stored lines never became ready: the window opens
// the first 2000 at once and keeps the whole record aside.
TEST_F(StateLoadTest, HundredThousandStoredLinesOpenAsTheFirst2000) {
    json lines = json::array();
    for (int i = 0; i < 100000; ++i)
        lines.push_back({{"id", "l" + std::to_string(i)}, {"source", "y = x + " + std::to_string(i)}});
    store.set(kStateKey, json{{"lines", lines}}.dump());

    const StateLoad loaded = load();
    ASSERT_EQ(loaded.record.lines.size(), kStoredLineLimit);
    EXPECT_EQ(loaded.report.linesBeyondLimit, 98000u);
    EXPECT_FALSE(loaded.keptAs.empty());
    engine::LineProgram program;
    // Building the list also feeds the program, so the checks below can ask the program for a
    // line's result.
    ExpressionList list(program, ids, loaded.record.lines);
    EXPECT_EQ(list.lines().size(), kStoredLineLimit);
    // Ids start at l0, so l1999 is the last line kept; its result shows that the list was worked
    // through to the end.
    EXPECT_EQ(program.result("l1999").status, engine::LineStatus::Equation);
    EXPECT_TRUE(list.colourSlot("l1999"));
}

TEST_F(StateLoadTest, ReadableRecordIsLeftAlone) {
    for (const char* stored :
         {R"({"lines":[{"id":"a1","source":"y = x","look":{"width":40}}],"theme":"sepia"})", ""}) {
        SCOPED_TRACE(stored);
        store.set(kStateKey, stored);
        const StateLoad loaded = load();
        EXPECT_EQ(loaded.noticeKey, "");
        EXPECT_EQ(loaded.keptAs, "");
        // The stored text stays exactly as it was and is not rewritten in the form
        // writeStateRecord gives.
        EXPECT_EQ(store.get(kStateKey), stored);
        EXPECT_EQ(store.keys(), std::vector<std::string>{"calculator.v1"});
    }
    // With no record stored, loading gives no notice and writes nothing, so the store stays empty.
    store.remove(kStateKey);
    EXPECT_EQ(load().noticeKey, "");
    EXPECT_TRUE(store.keys().empty());
}

} // namespace
