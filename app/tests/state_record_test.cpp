// The state record: defaults, the cleaning of stored lines, ids, history and
// the text of table lines.
#include "app/state/state_record.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace app;
using nlohmann::json;

namespace {

// Hands out "id000001", "id000002", ... (and optionally a scripted list first).
class CountingIds : public IdSource {
public:
    // These ids go out first, from the front, and do not advance the counter, so a test can offer
    // malformed or repeated ids and watch what the reader does with them.
    std::vector<std::string> scripted;
    std::string newId() override {
        if (!scripted.empty()) {
            std::string id = scripted.front();
            scripted.erase(scripted.begin());
            return id;
        }
        std::string n = std::to_string(++m_count);
        // Pads the count to six digits, so 1 becomes "id000001" and 12 becomes "id000012". The
        // subtraction is unsigned, so the count must stay at six digits or fewer.
        return "id" + std::string(6 - n.size(), '0') + n;
    }

private:
    int m_count = 0;
};

// Each call starts with a new id source, so the first id issued for a record is "id000001"
// whatever ran before. Tests that inspect the report or script the ids call readStateRecord
// themselves.
StateRecord read(const std::string& text, StateDefaults defaults = {}) {
    CountingIds ids;
    return readStateRecord(text, defaults, ids);
}

TEST(StateRecord, MissingOrBrokenTextGivesTheDefaults) {
    // The texts run from no JSON at all, through JSON of the wrong shape, to an object whose every
    // field has an unusable type or value. An empty list of lines counts too: a record that is
    // read holds at least one line.
    for (
        const char* text :
        {"", "not json", "[1,2]", "{\"lines\":", "null", "{}", R"({"lines":[]})",
         R"({"lines":[1,"x",null,{"source":5}],"history":"no","settings":[],"lang":"fr","keypad":"yes","theme":7})"}) {
        SCOPED_TRACE(text);
        const StateRecord record = read(text);
        ASSERT_EQ(record.lines.size(), 1u);
        // The blank line takes the first id issued, which shows that the rejected entries before
        // it used none up.
        EXPECT_EQ(record.lines[0].id, "id000001");
        EXPECT_EQ(record.lines[0].source, "");
        EXPECT_TRUE(record.history.empty());
        EXPECT_EQ(record.settings, engine::EngineSettings{});
        EXPECT_EQ(record.lang, Language::En);
        EXPECT_FALSE(record.keypad);
        EXPECT_EQ(record.theme, Theme::System);
    }
}

TEST(StateRecord, DefaultsFollowTheSystemLanguageAndPointer) {
    // The two defaults are a language tag and the keypad flag. They apply where the stored text
    // has no value of its own, as with the empty object here.
    const StateRecord korean = read("{}", {"ko-KR", true});
    EXPECT_EQ(korean.lang, Language::Ko);
    EXPECT_TRUE(korean.keypad);
    // Stored values win over both defaults, including a stored false, which must not be mistaken
    // for a missing value.
    const StateRecord stored = read(R"({"lang":"en","keypad":false})", {"ko", true});
    EXPECT_EQ(stored.lang, Language::En);
    EXPECT_FALSE(stored.keypad);
    // The tag is matched by its first letters, not as a whole: "kok" gives Korean just as "ko-KR"
    // does.
    EXPECT_EQ(read("{}", {"kok", false}).lang, Language::Ko);
    EXPECT_EQ(read("{}", {"en-US", false}).lang, Language::En);
}

TEST(StateRecord, WrittenRecordReadsBackTheSame) {
    StateRecord record;
    // The fields are filled by position: id, source, look, slider, table, note, folder. Reordering
    // the struct would change what these initialisers mean. Between them the four lines set each
    // optional part once.
    record.lines.push_back({"aaaaaaaa",
                            "let f(x) = x^3 - 3x",
                            Look{"#12abef", Dash::Dashed, 2.5, 0.25, true, true},
                            SliderSettings{-5.0, 5.0, 0.1, 2.0},
                            {},
                            {},
                            {}});
    // The quotes inside the note check that the text is escaped when written and restored when
    // read.
    record.lines.push_back({"bbbbbbbb", "", {}, {}, {}, std::string("a note, \"quoted\""), {}});
    record.lines.push_back({"cccccccc", "", {}, {}, {}, {}, Folder{"Parabolas", true, true}});
    // The source has to be the text the table itself yields, because reading derives it again from
    // the cells. Row one is (1, 2) and row two is ("x", ""), which is not numeric, so the result
    // is "points([1], [2])"; another source here would not compare equal after reading.
    record.lines.push_back({"dddddddd", "points([1], [2])", {}, {}, Table{{"1", "x"}, {"2", ""}}, {}, {}});
    record.history.push_back({"hhhhhhhh", "2+2", "4"});
    record.settings = {engine::AngleUnit::Deg, true};
    // A setting this program does not know must survive a read and a write, so it travels in
    // settingsExtra beside the known ones.
    record.settingsExtra = json{{"future", 3}};
    record.lang = Language::Ko;
    record.keypad = true;
    record.theme = Theme::Dark;

    // The defaults given to read are English, no keypad and the system theme, so the values
    // checked below can have come only from the written text.
    const StateRecord back = read(writeStateRecord(record));
    EXPECT_EQ(back.lines, record.lines);
    EXPECT_EQ(back.history, record.history);
    EXPECT_EQ(back.settings, record.settings);
    EXPECT_EQ(back.settingsExtra, record.settingsExtra);
    EXPECT_EQ(back.lang, Language::Ko);
    EXPECT_TRUE(back.keypad);
    EXPECT_EQ(back.theme, Theme::Dark);
}

TEST(StateRecord, StoredSettingsAreLaidOverTheDefaults) {
    // Each setting is judged on its own. "grad" is not a known angle unit, so the angle stays at
    // radians, while complex is still taken and the unknown key is set aside whole.
    const StateRecord record = read(R"({"settings":{"complex":true,"angle":"grad","extra":{"a":1}}})");
    EXPECT_EQ(record.settings.angle, engine::AngleUnit::Rad);
    EXPECT_TRUE(record.settings.complex);
    EXPECT_EQ(record.settingsExtra, (json{{"extra", {{"a", 1}}}}));
    // On writing, the unknown keys go back next to the known ones, and the rejected "grad" is
    // replaced by the value in force, "rad".
    EXPECT_EQ(json::parse(writeStateRecord(record))["settings"],
              (json{{"angle", "rad"}, {"complex", true}, {"extra", {{"a", 1}}}}));
}

TEST(StateRecord, LineIdsAreKeptWhenWellFormedAndReissuedOtherwise) {
    // Ids are settled in line order. The whole number 12345 is kept as the text "12345", while 1.5
    // and true are not. The last line's own id is well formed, but "id000001" has by then gone to
    // the second line, so it is the later line that gets a new id, "id000007".
    const StateRecord record = read(R"({"lines":[
        {"id":"abc12345","source":"a"},
        {"source":"no id"},
        {"id":12345,"source":"numeric id"},
        {"id":"abc12345","source":"duplicate"},
        {"id":"ABCDEFGH","source":"upper case"},
        {"id":"toolong123","source":"too long"},
        {"id":1.5,"source":"fraction"},
        {"id":true,"source":"boolean"},
        {"id":"id000001","source":"takes the next fresh id's text"}]})");
    std::vector<std::string> ids;
    for (const auto& line : record.lines) ids.push_back(line.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"abc12345", "id000001", "12345", "id000002", "id000003",
                                             "id000004", "id000005", "id000006", "id000007"}));
}

TEST(StateRecord, FreshIdsNeverRepeatOneInUse) {
    CountingIds ids;
    // The first line holds "dupdupdu", so for the second line the reader has to pass over that id,
    // then the malformed "BAD!", then the repeat, and settle on the fourth. Both checks therefore
    // apply to issued ids as well as stored ones.
    ids.scripted = {"dupdupdu", "BAD!", "dupdupdu", "fresh001"};
    const StateRecord record =
        readStateRecord(R"({"lines":[{"id":"dupdupdu","source":"a"},{"source":"b"}]})", {}, ids);
    // Stops the test here if a line is missing, since the next check indexes the second one.
    ASSERT_EQ(record.lines.size(), 2u);
    EXPECT_EQ(record.lines[1].id, "fresh001");
}

TEST(CleanLine, KeepsOnlyWellFormedFields) {
    struct Case {
        const char* input;
        const char* expected; // the cleaned line as JSON, or "" for nothing
    };
    // The rows pin the limits from both sides: width 12 stays but 20 and 0.4 go, fill 0 stays but
    // 1.5 goes, speed 20 stays but 25 and 0 go, and a step must be above zero. A look or slider
    // with no field left disappears. A note wins over a folder and a table wins over a folder. In
    // a table, cells that are not strings are taken out and the shorter column is padded: x
    // ["1",2,"3"] with y ["a"] becomes ["1","3"] and ["a",""].
    const Case cases[] = {
        {R"("just text")", ""},
        {R"({"source":42})", ""},
        {R"({})", ""},
        {R"({"source":"x","look":{"color":"#AbCdEf","width":20,"fill":0.5,"dash":"dotted"}})",
         R"({"source":"x","look":{"color":"#abcdef","fill":0.5,"dash":"dotted"}})"},
        {R"({"source":"x","look":{"color":"c0","width":0.4,"fill":1.5,"dash":"wavy","hidden":1,"exact":"true"}})",
         R"({"source":"x"})"},
        {R"({"source":"x","look":{"color":"red"}})", R"({"source":"x"})"},
        {R"({"source":"x","look":{"color":"c9","width":12,"fill":0,"hidden":true,"exact":true}})",
         R"({"source":"x","look":{"color":"c9","width":12,"fill":0,"hidden":true,"exact":true}})"},
        {R"({"source":"x","look":{"color":"#12345"}})", R"({"source":"x"})"},
        {R"({"source":"x","slider":{"min":-3,"max":"9","step":0,"speed":25}})",
         R"({"source":"x","slider":{"min":-3}})"},
        {R"({"source":"x","slider":{"step":-1,"speed":0}})", R"({"source":"x"})"},
        {R"({"source":"x","slider":{"min":null,"step":0.5,"speed":20}})",
         R"({"source":"x","slider":{"step":0.5,"speed":20}})"},
        {R"({"source":"x","slider":"fast"})", R"({"source":"x"})"},
        {R"({"source":"x","note":"n","folder":{"title":"f"}})", R"({"source":"","note":"n"})"},
        {R"({"note":""})", R"({"source":"","note":""})"},
        {R"({"folder":{"title":"T","collapsed":true,"hidden":"yes"}})",
         R"({"source":"","folder":{"title":"T","collapsed":true}})"},
        {R"({"folder":{"collapsed":true}})", ""},
        {R"({"source":"x","folder":{"title":3}})", R"({"source":"x"})"},
        {R"({"source":"ignored","table":{"x":["1","2","3"],"y":["4","","6"]}})",
         R"J({"source":"points([1, 3], [4, 6])","table":{"x":["1","2","3"],"y":["4","","6"]}})J"},
        {R"({"table":{"x":["1",2,"3"],"y":["a"]}})", R"({"source":"","table":{"x":["1","3"],"y":["a",""]}})"},
        {R"({"table":{"x":[],"y":[]}})", R"({"source":"","table":{"x":[""],"y":[""]}})"},
        {R"({"table":{"x":"1","y":["2"]},"source":"kept"})", R"({"source":"kept"})"},
        {R"({"table":{"x":["1"],"y":["2"]},"folder":{"title":"dropped"}})",
         R"J({"source":"points([1], [2])","table":{"x":["1"],"y":["2"]}})J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto line = cleanLine(json::parse(c.input));
        // An empty expected text means the input must give no line at all, so there is nothing to
        // dereference and the loop moves on.
        if (!*c.expected) {
            EXPECT_FALSE(line);
            continue;
        }
        ASSERT_TRUE(line);
        // Parsed JSON is compared instead of text, so key order does not matter and 12 equals
        // 12.0. The inputs have no id, and the expected lines show that an empty id is not
        // written.
        EXPECT_EQ(lineToJson(*line), json::parse(c.expected));
    }
}

TEST(CleanLine, NonFiniteNumbersAreDropped) {
    // Built in memory because JSON text has no way to spell NaN or infinity.
    const json line{{"source", "x"},
                    {"look", {{"width", NAN}}},
                    {"slider", {{"min", -HUGE_VAL}, {"max", HUGE_VAL}, {"step", NAN}, {"speed", 1}}}};
    // The look loses its single field and vanishes with it, while the slider stays for the sake of
    // its speed.
    EXPECT_EQ(lineToJson(*cleanLine(line)), (json{{"source", "x"}, {"slider", {{"speed", 1}}}}));
    // Numbers too large for a double make the stored text unreadable, not the program crash.
    EXPECT_EQ(read(R"({"lines":[{"source":"kept?","slider":{"min":1e400}}],"theme":"dark"})").theme,
              Theme::System);
}

TEST(CleanLine, CutsLongTextsWithoutSplittingCharacters) {
    const std::string longSource(5000, 'a');
    EXPECT_EQ(cleanLine(json{{"source", longSource}})->source.size(), 4000u);
    // 3999 units, then a character of two UTF-16 units that would end past the limit.
    const std::string nearEdge = std::string(3999, 'b') + "\xF0\x9D\x91\xA5" + "c";
    // The wide character would end at unit 4001, so it is left out whole. The "c" after it goes
    // too: the cut keeps a prefix and does not fill the free unit with later text.
    EXPECT_EQ(cleanLine(json{{"source", nearEdge}})->source, std::string(3999, 'b'));
    const std::string korean = [] {
        std::string s;
        for (int i = 0; i < 4100; ++i) s += "가";
        return s;
    }();
    // The limit counts UTF-16 units, not bytes. This syllable is one unit but three bytes in
    // UTF-8, so 4000 of them remain and take 12000 bytes.
    EXPECT_EQ(cleanLine(json{{"note", korean}})->note->size(), 4000u * 3);
    EXPECT_EQ(cleanLine(json{{"folder", {{"title", std::string(100, 't')}}}})->folder->title,
              std::string(80, 't'));
    // The empty y column shows that rows are cut and padded together: 1500 cells in x shrink to
    // 1000 and y grows from none to the same 1000.
    const json manyCells{{"x", std::vector<std::string>(1500, "1")}, {"y", json::array()}};
    const auto table = cleanLine(json{{"table", manyCells}})->table;
    EXPECT_EQ(table->x.size(), 1000u);
    EXPECT_EQ(table->y.size(), 1000u);
}

TEST(TablePointsText, KeepsNumericRowsInTheirShortestForm) {
    struct Case {
        std::vector<std::string> x, y;
        const char* expected;
    };
    // A row counts only if both cells are numbers, and no usable row gives an empty text. Blanks
    // around a number, the Unicode minus sign, hex and binary are accepted. 1e400 overflows and
    // drops its row, but 1e-400 underflows to 0 and keeps it. In the last case row two has no y
    // cell, so only (1, 3) remains.
    const Case cases[] = {
        {{"1", "2", "3"}, {"4", "", "6"}, "points([1, 3], [4, 6])"},
        {{"a", ""}, {"1", "2"}, ""},
        {{" 1.50 ", "\u22122", "-0"}, {"1e3", ".5", "5."}, "points([1.5, -2, 0], [1000, 0.5, 5])"},
        {{"0.1", "1e21", "1e-7", "123456789012345678901"},
         {"0.000001", "2", "3", "4"},
         "points([0.1, 1e+21, 1e-7, 123456789012345680000], [0.000001, 2, 3, 4])"},
        {{"0x1F", "0b101", "+7", "1e400", "1e-400", "Infinity", "NaN", "1,5", "--1", "e5", "1e"},
         {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
         "points([31, 5, 7, 0], [1, 1, 1, 1])"},
        {{"1", "2"}, {"3"}, "points([1], [3])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(tablePointsText(Table{c.x, c.y}), c.expected);
    }
}

TEST(ShortestNumberText, ReadsBackAsTheSameDouble) {
    // The sum 0.1 + 0.2 needs all 17 digits, since a shorter text would read back as a different
    // double. 1e20 is still written out in full, whereas the table cases above switch to an
    // exponent at 1e21. Negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"}, {-1.25e-7, "-1.25e-7"}, {123.0, "123"},
        {1e20, "100000000000000000000"},    {1.5e300, "1.5e+300"},  {-0.0, "0"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(shortestNumberText(value), text);
    }
}

TEST(LineRecord, ContentAndStrippedIds) {
    // Blanks alone are not content, but a note or a folder is, even an empty one, because its
    // presence is what counts.
    EXPECT_FALSE(hasContent({"id", "  \t ", {}, {}, {}, {}, {}}));
    EXPECT_TRUE(hasContent({"id", " x ", {}, {}, {}, {}, {}}));
    EXPECT_TRUE(hasContent({"id", "", {}, {}, {}, std::string(), {}}));
    EXPECT_TRUE(hasContent({"id", "", {}, {}, {}, {}, Folder{}}));
    // Stripping leaves the id empty, and an empty id is left out of the JSON.
    const LineRecord stripped = stripId({"abcdefgh", "x", {}, {}, {}, {}, {}});
    EXPECT_EQ(lineToJson(stripped), (json{{"source", "x"}}));
}

TEST(History, StoredEntriesAreCleanedAndCut) {
    json history = json::array();
    history.push_back({{"id", "keep0001"}, {"source", "1+1"}, {"text", "2"}});
    history.push_back({{"id", "keep0001"}, {"source", "dup id"}, {"text", "x"}});
    history.push_back({{"source", 3}, {"text", "dropped"}});
    history.push_back("dropped");
    // These entries have no id, which does not disqualify them; they are issued one. A missing or
    // non-text source does, as in the two dropped above.
    for (int i = 0; i < 150; ++i) history.push_back({{"source", "s"}, {"text", std::to_string(i)}});
    const StateRecord record = read(json{{"history", history}}.dump());
    ASSERT_EQ(record.history.size(), 100u);
    EXPECT_EQ(record.history[0], (HistoryEntry{"keep0001", "1+1", "2"}));
    // The entry with the repeated id is kept under a new one; the first holder keeps its own.
    EXPECT_NE(record.history[1].id, "keep0001");
    // Two good entries come before the loop's, and the two dropped ones take no place, so index 2
    // holds "0" and index 99 holds "97".
    EXPECT_EQ(record.history[99].text, "97");
}

TEST(History, EnterAddsNewestFirstWithoutRepeats) {
    CountingIds ids;
    std::vector<HistoryEntry> history;
    addHistoryEntry(history, "2+2", "4", ids);
    // Same source and same text as the newest entry, so nothing is added.
    addHistoryEntry(history, "2+2", "4", ids);
    ASSERT_EQ(history.size(), 1u);
    // A source of blanks is not recorded, even though it comes with a result.
    addHistoryEntry(history, "  ", "0", ids);
    addHistoryEntry(history, "3+3", "6", ids);
    addHistoryEntry(history, "2+2", "4", ids); // not the newest, so kept again
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].source, "2+2");
    EXPECT_EQ(history[1].source, "3+3");
    // The source repeats but the text differs each time, so every call adds an entry: a repeat
    // means both parts are equal.
    for (int i = 0; i < 120; ++i) addHistoryEntry(history, "x", std::to_string(i), ids);
    EXPECT_EQ(history.size(), 100u);
    EXPECT_EQ(history[0].text, "119");
}

TEST(StateRecord, ThemeAtStartUpMarksOnlyAChosenTheme) {
    EXPECT_EQ(themeAtStartUp(R"({"theme":"dark"})"), Theme::Dark);
    // The theme is looked up apart from the rest, so a broken list of lines does not hide it.
    EXPECT_EQ(themeAtStartUp(R"({"theme":"light","lines":"broken"})"), Theme::Light);
    // A stored "system" gives no theme, the same as a missing one, and the spelling must match
    // exactly.
    for (const char* text : {R"({"theme":"system"})", R"({"theme":"DARK"})", "{}", "garbage", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(themeAtStartUp(text));
    }
}

TEST(StateRecord, RecordNestedTooDeepIsUnreadableNotACrash) {
    const std::string deep = std::string(140000, '[') + std::string(140000, ']');
    // The deep value stands alone, in a top-level field, in one line's look and in an unknown
    // setting, which would otherwise be carried along unread. In each place the whole text is
    // refused, so the good line and the dark theme beside it are not used.
    for (const std::string& text : {deep, "{\"lines\":" + deep + ",\"theme\":\"dark\"}",
                                    "{\"lines\":[{\"source\":\"a\",\"look\":" + deep + "}]}",
                                    "{\"settings\":{\"future\":" + deep + "}}"}) {
        // The texts run to 280000 characters or more, so the trace shows just the beginning.
        SCOPED_TRACE(text.substr(0, 40));
        CountingIds ids;
        StateReadReport report;
        const StateRecord record = readStateRecord(text, {}, ids, report);
        EXPECT_TRUE(report.unreadable);
        ASSERT_EQ(record.lines.size(), 1u);
        EXPECT_EQ(record.lines[0].source, "");
        EXPECT_EQ(record.theme, Theme::System);
        EXPECT_FALSE(themeAtStartUp(text));
    }
}

TEST(StateRecord, ReportSaysWhatReadingCouldNotKeepAndEachBadPartCostsOnlyItself) {
    struct Row {
        std::string text;
        // A note line has an empty source, so it shows up here as "".
        std::vector<std::string> sources; // of the lines read
        // Filled by position: unreadable, repairedText, droppedFields, droppedLines,
        // droppedHistory. So {false, false, false, 3} means three lines dropped and nothing else.
        // Empty text reports no damage, and neither do unusable look values, language, theme or
        // keypad.
        StateReadReport expected;
    } rows[] = {
        {"", {""}, {}},
        {R"({"lines":[{"source":"a","look":{"width":20,"color":"red"}}],"lang":"fr","theme":7,"keypad":1})",
         {"a"},
         {}},
        {"not json", {""}, {true}},
        {R"([{"source":"a"}])", {""}, {true}},
        {"\"text\"", {""}, {true}},
        {"{\"lines\":[{\"source\":\"a" + std::string(1, '\0') + "\"}]}", {""}, {true}},
        {R"({"lines":"a","history":[{"source":"1","text":"1"}]})", {""}, {false, false, true}},
        {R"({"lines":[{"source":"a"}],"history":{"source":"1"}})", {"a"}, {false, false, true}},
        {R"({"lines":[{"source":"a"}],"settings":["deg"]})", {"a"}, {false, false, true}},
        {R"({"lines":[{"source":"a"},5,{"source":7},{"note":"n"},null,{"source":"b"}]})",
         {"a", "", "b"},
         {false, false, false, 3}},
        {R"({"lines":[{"source":"a"}],"history":[{"source":"1","text":"1"},{"source":2,"text":"2"},"x"]})",
         {"a"},
         {false, false, false, 0, 2}},
        // One byte that is not UTF-8 costs a character of one line, not the worksheet.
        {"{\"lines\":[{\"source\":\"a\"},{\"source\":\"b\xFF\"},{\"source\":\"c\"}]}",
         {"a", "b\xEF\xBF\xBD", "c"},
         {false, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        CountingIds ids;
        StateReadReport report;
        const StateRecord record = readStateRecord(row.text, {}, ids, report);
        std::vector<std::string> sources;
        for (const auto& line : record.lines) sources.push_back(line.source);
        EXPECT_EQ(sources, row.sources);
        EXPECT_EQ(report.unreadable, row.expected.unreadable);
        EXPECT_EQ(report.repairedText, row.expected.repairedText);
        EXPECT_EQ(report.droppedFields, row.expected.droppedFields);
        EXPECT_EQ(report.droppedLines, row.expected.droppedLines);
        EXPECT_EQ(report.droppedHistory, row.expected.droppedHistory);
        EXPECT_EQ(report.linesBeyondLimit, 0u);
        // The expected value comes from the same method on the expected report, so the rows need
        // not spell it out; the fields it rests on are compared above.
        EXPECT_EQ(report.damaged(), row.expected.damaged());
    }
}

TEST(StateRecord, OnlyTheFirst2000UsableLinesAreOpened) {
    json lines = json::array();
    lines.push_back(5); // not a line: does not take a place
    // With the 5 skipped, "y = 0" to "y = 1999" fill the 2000 places, and the other 500 are
    // counted as beyond the limit, apart from the one dropped line.
    for (int i = 0; i < 2500; ++i) lines.push_back({{"source", "y = " + std::to_string(i)}});
    CountingIds ids;
    StateReadReport report;
    const StateRecord record = readStateRecord(json{{"lines", lines}}.dump(), {}, ids, report);
    ASSERT_EQ(record.lines.size(), kStoredLineLimit);
    EXPECT_EQ(record.lines.back().source, "y = 1999");
    EXPECT_EQ(report.linesBeyondLimit, 500u);
    EXPECT_EQ(report.droppedLines, 1u);
    EXPECT_TRUE(report.lostAnything());
}

TEST(RandomIdSource, MakesEightCharacterIds) {
    RandomIdSource ids;
    const std::string a = ids.newId();
    // The length is checked separately because a well-formed id may be shorter, like "12345"
    // above.
    EXPECT_EQ(a.size(), 8u);
    EXPECT_TRUE(isValidId(a));
    EXPECT_NE(a, ids.newId());
}

} // namespace
