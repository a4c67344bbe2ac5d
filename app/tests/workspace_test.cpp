// A whole workspace without a window: list operations reach the stored
// record, each change reports the lines it touched, and a second workspace
// over the same store starts where the first one stopped.
#include "app/workspace/workspace.h"
#include "graph/templates/graph_templates.h"

#include "app/text/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

using namespace app;
namespace fs = std::filesystem;

namespace {

// Ids run n1, n2 and so on for each instance, so they can't clash with the one-letter ids in the
// stored texts. A new instance starts again at n1.
class SequentialIds : public IdSource {
public:
    std::string newId() override { return "n" + std::to_string(++m_count); }

private:
    int m_count = 0;
};

// Keeps a copy of each report in order of arrival. The fixture hands the same listener to each
// workspace it opens, so reports pile up until a test clears them.
class RecordingListener final : public WorkspaceListener {
public:
    void workspaceChanged(const WorkspaceChange& change) override { changes.push_back(change); }
    std::vector<WorkspaceChange> changes;
};

std::vector<std::string> sourcesOf(const std::vector<LineRecord>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.source);
    return out;
}

std::vector<std::string> idsOf(const std::vector<LineRecord>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.id);
    return out;
}

// Looks at the line ids alone: a report that carries just a flag, such as settings or order,
// mentions no id.
bool mentions(const WorkspaceChange& change, const std::string& id) {
    return std::find(change.lines.ids.begin(), change.lines.ids.end(), id) != change.lines.ids.end();
}

class WorkspaceTest : public ::testing::Test {
protected:
    // The stored lines depend on each other: "b" and "c" both read a, so "c" is worked out as 2 +
    // 1 = 3 and changes whenever "a" does.
    void SetUp() override {
        std::random_device seed;
        // A random number in the name keeps test runs at the same time from sharing one database.
        dir = fs::temp_directory_path() / ("mathloom-workspace-" + std::to_string(seed()));
        fs::create_directories(dir);
        // A fatal failure here skips the test body, so no test runs against a store that didn't
        // open.
        ASSERT_EQ(store.open(dir / "settings.sqlite"), StoreOpenResult::Ok);
        store.set(kStateKey, R"json({"lines":[{"id":"a","source":"let a = 2"},{"id":"b","source":"y = a x"},
                                              {"id":"c","source":"a + 1"}]})json");
    }
    // The order matters: the workspace's destructor still flushes into the store, and the store
    // has to let go of its file before the directory is removed. With an error_code, remove_all
    // reports a failure there instead of throwing.
    void TearDown() override {
        workspace.reset();
        store.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // With `deferred`, changes wait for writePending() as the window's event
    // loop would call it; otherwise each goes to the writer at once.
    Workspace& open(bool deferred = false) {
        WorkspaceOptions options;
        // The clock reads the fixture's `now` at each call, so a test moves time on by adding to
        // it.
        options.clock = [this] { return now; };
        if (deferred) options.requestWrite = [this] { ++writesAskedFor; };
        // The new workspace is built, and reads the store, before the assignment destroys an old
        // one. A test that wants the old one's pending changes read back has to reset it first.
        workspace = std::make_unique<Workspace>(store, ids, options);
        workspace->setListener(&listener);
        workspace->open();
        return *workspace;
    }

    // Reads the stored text back the way a new start would. It has its own id source so that
    // reading never moves the fixture's counter. Call flush() first, or the change may still be
    // with the writer.
    StateRecord stored() {
        SequentialIds fresh;
        return readStateRecord(store.get(kStateKey).value_or(std::string()), StateDefaults{}, fresh);
    }

    fs::path dir;
    SettingsStore store;
    SequentialIds ids;
    std::int64_t now = 0;
    int writesAskedFor = 0;
    RecordingListener listener;
    // Declared last, so it is destroyed before the listener, ids and store it refers to.
    std::unique_ptr<Workspace> workspace;
};

// The steps run on one list and build on each other: each expected list is the state after that
// step and the ones before it.
TEST_F(WorkspaceTest, ListOperationsReachTheStoredRecordAndReportTheLinesTheyTouched) {
    Workspace& ws = open();
    ExpressionList& list = *ws.list();
    struct Step {
        const char* what;
        std::function<void()> apply;
        std::vector<std::string> sources;
        bool order;
        std::vector<std::string> touched; // at least these ids are reported
    };
    // Setting a to 3 turns "a + 1" from 3 into 4, so the edit touches "c" as well as "a". Removing
    // index 1 takes out "b", which is still reported though it has left the list. The move brings
    // a^2 from index 2 to the front; undo takes back that move alone and redo repeats it.
    const std::vector<Step> steps = {
        {"edit",
         [&] { list.setText("a", "let a = 3"); },
         {"let a = 3", "y = a x", "a + 1"},
         false,
         {"a", "c"}},
        {"add", [&] { list.insertAfter(2, "a^2"); }, {"let a = 3", "y = a x", "a + 1", "a^2"}, true, {}},
        {"delete", [&] { list.remove(1); }, {"let a = 3", "a + 1", "a^2"}, true, {"b"}},
        {"move", [&] { list.move(2, 0); }, {"a^2", "let a = 3", "a + 1"}, true, {}},
        {"undo", [&] { list.undo(); }, {"let a = 3", "a + 1", "a^2"}, true, {}},
        {"redo", [&] { list.redo(); }, {"a^2", "let a = 3", "a + 1"}, true, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        now += 5000; // each step its own undo step
        // Cleared before each step, so the count below belongs to this operation.
        listener.changes.clear();
        step.apply();
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(listener.changes.size(), 1u) << "one report per operation";
        const WorkspaceChange& change = listener.changes.front();
        EXPECT_EQ(change.lines.order, step.order);
        for (const auto& id : step.touched) EXPECT_TRUE(mentions(change, id)) << id;
        EXPECT_FALSE(change.settings || change.figure || change.history);

        // Pushes the scheduled record through the writer before the store is read.
        ws.flush();
        const StateRecord record = stored();
        EXPECT_EQ(sourcesOf(record.lines), step.sources);
        EXPECT_EQ(idsOf(record.lines), idsOf(list.lines())) << "ids are kept as stored";
    }
}

// "1 + 1" reads no name and no line reads it, so the edit must report exactly "c". The whole id
// list is compared here, where the test above checks just that certain ids are among those
// reported.
TEST_F(WorkspaceTest, AnEditReportsOnlyTheLinesWhoseRecordOrResultChanged) {
    store.set(kStateKey, R"json({"lines":[{"id":"a","source":"let a = 2"},{"id":"b","source":"y = a x"},
                                          {"id":"c","source":"1 + 1"},{"id":"d","source":"note"}]})json");
    Workspace& ws = open();
    ws.list()->setText("c", "1 + 2");
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].lines.ids, std::vector<std::string>{"c"});
    EXPECT_FALSE(listener.changes[0].lines.order);

    // Typing on in the same line is still reported per key, with its id.
    now += 100;
    ws.list()->setText("c", "1 + 23");
    ASSERT_EQ(listener.changes.size(), 2u);
    EXPECT_EQ(listener.changes[1].lines.ids, std::vector<std::string>{"c"});
    // The edits at 0 and 100 on the clock were merged, so one undo goes past "1 + 2" straight to
    // "1 + 1".
    ws.list()->undo();
    EXPECT_EQ(ws.list()->line("c")->source, "1 + 1") << "both keys were one undo step";
}

// With a deferred write the workspace asks once, then stays quiet until writePending() has taken
// the record. The counter shows how often it asked, the store what was written.
TEST_F(WorkspaceTest, EachBurstOfChangesIsWrittenOnceAndAgainByTheNextWorkspace) {
    Workspace& ws = open(true);
    const std::string before = store.get(kStateKey).value_or(std::string());
    ws.list()->setText("c", "a + 1");
    now += 50;
    ws.list()->setText("c", "a + 10");
    EXPECT_EQ(writesAskedFor, 1) << "one write asked for the burst";
    // Hands the marked record to the writer without going through requestWrite, so the counter
    // stays at 1. It also clears the mark, which is why the next change asks again.
    ws.flushIfDue();
    EXPECT_EQ(writesAskedFor, 1);
    ws.flush();
    EXPECT_EQ(stored().lines.at(2).source, "a + 10");
    ws.list()->setText("c", "a + 100");
    EXPECT_EQ(writesAskedFor, 2) << "the next change asks again";
    ws.writePending();
    ws.flush();
    EXPECT_EQ(stored().lines.at(2).source, "a + 100");
    EXPECT_NE(store.get(kStateKey).value_or(std::string()), before);

    ws.list()->setText("b", "y = 2 a x");
    // The reset has to come before open(), since the next workspace reads the store in its
    // constructor.
    workspace.reset(); // an orderly quit writes what is pending
    Workspace& next = open();
    EXPECT_EQ(sourcesOf(next.list()->lines()),
              (std::vector<std::string>{"let a = 2", "y = 2 a x", "a + 100"}));
    // The result is worked out anew from the lines read back: 2 + 100 = 102.
    EXPECT_EQ(next.program()->result("c").text, "102");
}

TEST_F(WorkspaceTest, SettingsFigureAndHistoryAreReportedByKindAndStored) {
    store.set(kStateKey, R"json({"lines":[{"id":"s","source":"sin(90)"},{"id":"n","source":"2 + 2"}]})json");
    Workspace& ws = open();

    // sin(90) is 1 in degrees and something else in radians, so the unit change must report line
    // "s".
    ws.setAngle(engine::AngleUnit::Deg);
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_TRUE(listener.changes[0].settings);
    EXPECT_TRUE(mentions(listener.changes[0], "s"));
    EXPECT_EQ(ws.program()->result("s").text, "1");

    ws.setNumberForm(engine::NumberForm::Decimal);
    EXPECT_TRUE(listener.changes.back().settings);
    // Read without a flush: the number form goes straight into the store under its own key, as the
    // figure does below.
    EXPECT_EQ(numberFormFromStored(store.get(kNumberFormKey)), engine::NumberForm::Decimal);

    FigureRecord figure;
    figure.grid = graph::GridKind::Polar;
    ws.setFigure(figure);
    EXPECT_TRUE(listener.changes.back().figure);
    EXPECT_EQ(readFigureSettings(store.get(kFigureKey).value_or(std::string())).grid, graph::GridKind::Polar);

    ws.list()->enter(1, ws.history());
    // enter() fills the history it is given, and the workspace learns of that through this call,
    // which marks the record and sends the history report.
    ws.historyEdited();
    EXPECT_TRUE(listener.changes.back().history);

    ws.setTheme(Theme::Dark);
    EXPECT_TRUE(listener.changes.back().theme);
    ws.flush();
    const StateRecord record = stored();
    EXPECT_EQ(record.settings.angle, engine::AngleUnit::Deg);
    ASSERT_EQ(record.history.size(), 1u);
    EXPECT_EQ(record.history[0].source, "2 + 2");
    EXPECT_EQ(record.history[0].text, "4");
    EXPECT_EQ(record.theme, Theme::Dark);
    EXPECT_EQ(record.lines.size(), 3u) << "Enter on the last line added one";
}

// Two notices from one list, with the language switched between them: setLanguage() has to hand
// the new catalogue to a list that is already open.
TEST_F(WorkspaceTest, TheListSpeaksTheRecordsLanguage) {
    Workspace& ws = open();
    std::vector<std::string> notices;
    ws.list()->setOnNotice([&](const Notice& notice) { notices.push_back(notice.text); });
    ws.list()->insertLines({"let b = 1"}, "b");
    ws.setLanguage(Language::Ko);
    EXPECT_TRUE(listener.changes.back().language);
    ws.list()->insertLines({"let c = 1"}, "c");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], textsFor(Language::En).main->fill("linesAdded", {{"label", "b"}}));
    EXPECT_EQ(notices[1], textsFor(Language::Ko).main->fill("linesAdded", {{"label", "c"}}));
    // If the key were missing from both catalogues, fill() would answer "linesAdded" each time and
    // the two checks above would still pass. This one would not.
    EXPECT_NE(notices[0], notices[1]);
}

// open() is never called, so the record has to take its lines from those the constructor read.
// Otherwise this early write would store an empty list.
TEST_F(WorkspaceTest, BeforeOpeningTheRecordKeepsTheStoredLines) {
    WorkspaceOptions options;
    Workspace ws(store, ids, options);
    EXPECT_FALSE(ws.isOpen());
    ws.setKeypad(true); // a choice made while the window is still starting
    ws.flush();
    const StateRecord record = stored();
    EXPECT_TRUE(record.keypad);
    EXPECT_EQ(sourcesOf(record.lines), (std::vector<std::string>{"let a = 2", "y = a x", "a + 1"}));
}

TEST_F(WorkspaceTest, LinesOpenedHeldAreKeptAsTheyWereUntilWorkedOut) {
    const std::string before = store.get(kStateKey).value_or(std::string());
    WorkspaceOptions options;
    // Built by hand because the fixture's open() doesn't set this option.
    options.holdLines = true;
    workspace = std::make_unique<Workspace>(store, ids, options);
    workspace->setListener(&listener);
    workspace->open();
    Workspace& ws = *workspace;
    EXPECT_TRUE(ws.linesHeld());
    EXPECT_EQ(sourcesOf(ws.list()->lines()), (std::vector<std::string>{"let a = 2", "y = a x", "a + 1"}));
    EXPECT_EQ(ws.program()->result("c").message, engine::kHeldMessage);
    ws.flush();
    // Compares the raw text, so even writing the same lines again in another layout would fail.
    EXPECT_EQ(store.get(kStateKey).value_or(std::string()), before) << "opening held writes nothing";

    ws.workOutLines();
    EXPECT_FALSE(ws.linesHeld());
    EXPECT_EQ(ws.program()->result("c").text, "3");
    // Exactly one report in total: opening held sent none, and working out the lines sent one
    // naming all three.
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].lines.ids, (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace

namespace {

// The tool and the tape have their own keys, outside the state record. The "1" shown after the
// second start needs both the tape and the degree setting to have come back.
TEST_F(WorkspaceTest, TheCalculatorsTapeAndToolAreKeptAcrossStarts) {
    store.set(kToolKey, "calc");
    Workspace& ws = open();
    EXPECT_EQ(ws.tool(), Tool::Calc);
    input::Calculator& calc = ws.calculator();
    calc.setInput("sin(90)");
    ASSERT_TRUE(calc.commit());
    EXPECT_TRUE(listener.changes.back().calculator);
    ws.setAngle(engine::AngleUnit::Deg); // the tape follows the settings
    EXPECT_TRUE(listener.changes.back().calculator);
    EXPECT_EQ(calc.shown(0).text, "1");
    ws.flush();
    // The first workspace is gone before the tool key is overwritten, so none of its writes can
    // land on top.
    workspace.reset();

    store.set(kToolKey, "sheet"); // not offered yet: the graph opens
    Workspace& again = open();
    EXPECT_EQ(again.tool(), Tool::Graph);
    ASSERT_EQ(again.calculator().tape().size(), 1u);
    EXPECT_EQ(again.calculator().tape()[0].source, "sin(90)");
    EXPECT_EQ(again.calculator().shown(0).text, "1");
}

// Three ways to be unreadable: text that isn't JSON, brackets nested deeply and left unclosed, and
// valid JSON that is an object without a tape.
TEST_F(WorkspaceTest, AnUnreadableStoredTapeStartsEmpty) {
    for (const char* text :
         {"not json", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]", "{}"}) {
        SCOPED_TRACE(text);
        store.set(input::kTapeKey, text);
        Workspace& ws = open();
        EXPECT_TRUE(ws.calculator().tape().empty());
        // The tape is read once per workspace, when the calculator is first asked for, so each
        // text needs a new workspace.
        workspace.reset();
    }
}

TEST_F(WorkspaceTest, ATemplateReplacesTheLinesAndHandsBackTheOnesItReplaced) {
    Workspace& ws = open();
    // A line of spaces joins the list so that the returned lines can show it was left out.
    ws.list()->append("   ");
    const graph::GraphTemplate& t = graph::graphTemplates().front();
    listener.changes.clear();
    const std::vector<LineRecord> kept = ws.applyTemplate(t);
    EXPECT_EQ(sourcesOf(kept), (std::vector<std::string>{"let a = 2", "y = a x", "a + 1"}))
        << "blank lines aren't kept";
    EXPECT_EQ(sourcesOf(ws.list()->lines()), t.lines);
    EXPECT_EQ(ws.figure().style, FigureStyleChoice::Exam);
    EXPECT_EQ(ws.figure().axes, t.axes);
    ws.flush();
    EXPECT_EQ(sourcesOf(stored().lines), t.lines);
    ASSERT_FALSE(listener.changes.empty());
    // The figure report comes last because applyTemplate() replaces the lines before it sets the
    // figure.
    EXPECT_TRUE(listener.changes.back().figure);
}

} // namespace
