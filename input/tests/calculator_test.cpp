/*
 * Drives the calculator the way a person would, by setting an input, reading its live result and
 * committing it to the tape, then checks answers, edits, placements, undo and storage. Symbolic
 * questions go to a fake resolver that knows just the answers a test stores, so an unanswered
 * question can be observed as pending. The fixture owns that resolver and a counter for ids, and
 * each calculator it makes borrows both. The tests at the end read and write the tape as JSON
 * without a calculator.
 */
#include "input/calculator/calculator.h"

#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>

using namespace input;
using engine::SymbolicAnswer;

namespace {

// Answers only what a test gave it; remembers what was asked.
class FakeResolver final : public engine::SymbolicResolver {
public:
    // Keyed by the operation and its arguments in text form, joined with bars, as resolve builds
    // them.
    std::map<std::string, SymbolicAnswer> answers;
    std::vector<std::string> asked;

    // Every question is recorded, answered or not, so a test can take the key from asked and store
    // an answer under it. An empty result means no answer is known yet.
    std::optional<SymbolicAnswer> resolve(std::string_view op, const engine::NodeList& args,
                                          const engine::EngineSettings&) override {
        std::string key(op);
        for (const auto& a : args) key += "|" + engine::treeToText(a);
        asked.push_back(key);
        auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
};

class CalculatorTest : public ::testing::Test {
protected:
    // Declaration order matters: calc's initializer calls make, which takes the resolver's address
    // and captures this for the counter, so both must come first. Members are destroyed in
    // reverse, so calc also goes before what it points to.
    FakeResolver resolver;
    int next = 0;
    std::unique_ptr<Calculator> calc = make({});

    std::unique_ptr<Calculator> make(std::vector<TapeEntry> tape) {
        Calculator::Options o;
        o.resolver = &resolver;
        // Ids are id1, id2 and so on. The counter lives in the fixture, so a second calculator
        // made in the same test goes on counting and repeats none.
        o.newId = [this] { return "id" + std::to_string(++next); };
        return std::make_unique<Calculator>(std::move(tape), o);
    }

    void enter(const std::string& text) {
        calc->setInput(text);
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(calc->commit()) << text;
    }
};

TEST_F(CalculatorTest, AnsIsTheLastAnswer) {
    enter("2 + 3");
    calc->setInput("ans * 2");
    EXPECT_EQ(calc->live().entry.text, "10");
    // Before this commit ans is 5 and the live result is 10. Afterwards ans is 10, while the tape
    // keeps the source as typed, ans * 2.
    enter("ans * 2");
    calc->setInput("ans");
    EXPECT_EQ(calc->live().entry.text, "10");
    ASSERT_EQ(calc->tape().size(), 2u);
    EXPECT_EQ(calc->tape()[1].source, "ans * 2");
}

TEST_F(CalculatorTest, AnExactAnswerCarriesOnExactly) {
    enter("1/3");
    EXPECT_EQ(calc->tape()[0].exact, "1/3");
    // ans stands for the exact fraction, not its decimal value, so ans*3 gives exactly 1.
    EXPECT_EQ(calc->program().source("ans"), "ans = (1/3)");
    calc->setInput("ans*3");
    LiveResult live = calc->live();
    ASSERT_EQ(live.state, LiveResult::State::Entry);
    EXPECT_EQ(live.entry.text, "1");
    // The program holds the current input under the name cur.
    EXPECT_EQ(calc->program().result("cur").value->num().re, 1.0); // not 0.999…
}

TEST_F(CalculatorTest, EditingADefinitionUpdatesLaterEntriesInPlace) {
    enter("let a = 5");
    EXPECT_EQ(calc->tape()[0].def, "a");
    enter("a^2");
    EXPECT_EQ(calc->shown(1).text, "25");
    const std::string defId = calc->tape()[0].id;
    // Editing loads the entry's source into the input and remembers its place, so the commit
    // replaces that entry under the same id instead of adding a new one.
    calc->startEdit(defId);
    EXPECT_EQ(calc->input(), "let a = 5");
    EXPECT_EQ(calc->placementLine(), 1u);
    // While the input defines a again, the tape's a gives way to it.
    calc->setInput("let a = 6");
    // Not committed yet: the later entry a^2 already follows the input, 6^2 = 36 in place of 25.
    EXPECT_EQ(calc->shown(1).text, "36");
    ASSERT_TRUE(calc->commit());
    ASSERT_EQ(calc->tape().size(), 2u);
    EXPECT_EQ(calc->tape()[0].id, defId);
    EXPECT_EQ(calc->tape()[0].source, "let a = 6");
    EXPECT_EQ(calc->shown(1).text, "36");
    EXPECT_EQ(calc->placement().kind, Placement::Kind::None);
    EXPECT_EQ(calc->input(), "");
}

TEST_F(CalculatorTest, AnEquationInXIsSolvedNotDefined) {
    EXPECT_EQ(definedName("x = 3"), "");
    calc->setInput("x = 3");
    // The resolver has no answer stored, so the equation waits, and a pending input cannot be
    // committed.
    EXPECT_EQ(calc->live().state, LiveResult::State::Pending);
    EXPECT_FALSE(calc->commit());
    ASSERT_FALSE(resolver.asked.empty());
    SymbolicAnswer a;
    a.ok = true;
    a.expr = "[3]";
    a.display = "x = 3";
    // Stored under the key just asked, so the test need not know how the calculator words the
    // question.
    resolver.answers[resolver.asked.back()] = a;
    // The calculator cannot notice that the fake's answers changed; refresh makes it ask again.
    calc->refresh();
    ASSERT_EQ(calc->live().state, LiveResult::State::Entry);
    ASSERT_TRUE(calc->commit());
    EXPECT_TRUE(calc->tape()[0].math);
    EXPECT_FALSE(calc->tape()[0].def);
}

TEST_F(CalculatorTest, WhatCannotBeCommittedLeavesTheTapeAlone) {
    enter("7");
    for (const char* text : {"(1 + 2", "1/0 +", "nosuchname + 1", "   ", "y = x^2"}) {
        SCOPED_TRACE(text);
        calc->setInput(text);
        EXPECT_FALSE(calc->commit());
        EXPECT_EQ(calc->tape().size(), 1u);
        // A refused commit keeps the typed text, so nothing has to be entered again.
        EXPECT_EQ(calc->input(), text);
    }
}

TEST_F(CalculatorTest, AnsBeforeAnyEntryIsExplained) {
    calc->setInput("ans + 1");
    LiveResult live = calc->live();
    EXPECT_EQ(live.state, LiveResult::State::Error);
    // The flag tells this case apart from other errors without comparing messages.
    EXPECT_TRUE(live.noAnswer);
    EXPECT_EQ(live.message, kNoAnswerMessage);
    EXPECT_FALSE(calc->commit());
}

TEST_F(CalculatorTest, PlacementsPutTheEntryWhereThePersonChose) {
    enter("1");
    enter("2");
    enter("3");
    calc->startEdit(calc->tape()[1].id);
    calc->setInput("20");
    ASSERT_TRUE(calc->commit());
    // The tape is 1, 20, 3 by now. The next entry goes behind the first one, which gives 1, 15,
    // 20, 3.
    calc->startAfter(calc->tape()[0].id);
    EXPECT_EQ(calc->input(), "");
    EXPECT_EQ(calc->placementLine(), 1u);
    enter("15");
    std::vector<std::string> sources;
    for (const auto& e : calc->tape()) sources.push_back(e.source);
    EXPECT_EQ(sources, (std::vector<std::string>{"1", "15", "20", "3"}));

    // Deleting the entry being edited ends the placement.
    calc->startEdit(calc->tape()[2].id);
    ASSERT_TRUE(calc->remove(calc->tape()[2].id));
    EXPECT_EQ(calc->placement().kind, Placement::Kind::None);
    EXPECT_EQ(calc->input(), "");
}

TEST_F(CalculatorTest, UpAndDownWalkTheTape) {
    enter("1");
    enter("2");
    // The first step up from a fresh input reaches the newest entry, 2. Walking down past that
    // entry ends the placement and returns to an empty input.
    calc->walkUp();
    EXPECT_EQ(calc->input(), "2");
    calc->walkUp();
    EXPECT_EQ(calc->input(), "1");
    calc->walkUp(); // stays at the top
    EXPECT_EQ(calc->input(), "1");
    calc->walkDown();
    EXPECT_EQ(calc->input(), "2");
    calc->walkDown();
    EXPECT_EQ(calc->placement().kind, Placement::Kind::None);
    EXPECT_EQ(calc->input(), "");
}

TEST_F(CalculatorTest, UndoTakesBackOneTapeChangeAtATime) {
    enter("1");
    enter("2");
    // Clearing counts as one change, so the first undo brings back both entries and the second
    // takes back the entry 2.
    calc->clear();
    EXPECT_TRUE(calc->tape().empty());
    ASSERT_TRUE(calc->undo());
    EXPECT_EQ(calc->tape().size(), 2u);
    ASSERT_TRUE(calc->undo());
    EXPECT_EQ(calc->tape().size(), 1u);
    ASSERT_TRUE(calc->redo());
    EXPECT_EQ(calc->tape().size(), 2u);
    calc->setInput("ans + 1");
    // ans follows the restored tape: its last answer is 2 again, so the result is 3.
    EXPECT_EQ(calc->live().entry.text, "3");
}

TEST_F(CalculatorTest, EntriesShowTheirKind) {
    enter("let f(x) = x^2");
    EXPECT_EQ(calc->tape()[0].def, "f");
    EXPECT_TRUE(calc->tape()[0].note);
    // A function has no single value, so its text describes it, and note marks that text as a
    // description.
    EXPECT_EQ(calc->tape()[0].text, "function of x");
    enter("let v = [1, 2]");
    EXPECT_TRUE(calc->shown(1).note); // a definition that isn't a plain number
    enter("f(3)");
    EXPECT_EQ(calc->shown(2).text, "9");
    enter("2 > 1");
    EXPECT_EQ(calc->tape()[3].text, "True");
}

TEST_F(CalculatorTest, TheTapeIsCappedOnWriting) {
    // The sources run from 0 to 204. With a limit of 200 the five oldest go, which leaves 5 at the
    // front.
    for (int k = 0; k < 205; ++k) enter(std::to_string(k));
    EXPECT_EQ(calc->tape().size(), kTapeLimit);
    EXPECT_EQ(calc->tape().front().source, "5");
    EXPECT_EQ(nlohmann::json::parse(writeTape(calc->tape())).size(), kTapeLimit);
}

TEST(DefinedName, ReadsTheNameBeforeASingleEquals) {
    // The word let counts as a keyword only when it stands alone: letter and lettuce are names in
    // full. No name comes from a comparison with ==, from ans or y on the left, or from a
    // parameter list that is not closed.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"let a = 5", "a"},     {"  const g2_b=1", "g2_b"},
        {"f(x, y) = x y", "f"}, {"a == 5", ""},
        {"ans = 3", ""},        {"y = 2x", ""},
        {"2 + 3", ""},          {"letter = 1", "letter"},
        {"let f(x = 1", ""},    {"lettuce(x) = 1", "lettuce"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(definedName(text), name) << text;
}

TEST(TapeReading, TheNewestTwoHundredComeBack) {
    nlohmann::json stored = nlohmann::json::array();
    for (int k = 0; k < 250; ++k)
        stored.push_back(
            {{"id", "e" + std::to_string(k)}, {"source", std::to_string(k)}, {"text", std::to_string(k)}});
    // value throws when the text could not be read, which fails the test here. Of 0 to 249 the
    // newest 200 stay, so the first is 50.
    auto tape = readTape(stored.dump()).value();
    ASSERT_EQ(tape.size(), 200u);
    EXPECT_EQ(tape.front().source, "50");
    EXPECT_EQ(tape.back().id, "e249");
    EXPECT_EQ(readTape(writeTape(tape)), tape);
}

TEST(TapeReading, BadEntriesAreDroppedAndFieldsCleaned) {
    // Five of the nine elements go: the two whose source is a number or an object, the one with no
    // source, the bare string and the null. In the four that stay, a field of the wrong type or an
    // unusable id is cleared and the entry is kept.
    const std::string stored = (R"([
        {"source": "1", "text": "1", "id": "good1", "exact": 3, "math": "yes", "def": "b"},
        {"source": 2, "text": "2"},
        {"text": "3"},
        "just text",
        null,
        {"source": "let b = 4", "text": "4", "id": "good1", "def": "b", "note": true},
        {"source": "x", "text": "x", "id": "NOT-AN-ID!"},
        {"source": {"nested": ["deeper", {"source": "1"}]}, "text": "9"},
        {"source": "y", "text": "y", "exact": ["1/2"], "math": 1}
    ])");
    auto tape = readTape(stored).value();
    ASSERT_EQ(tape.size(), 4u);
    EXPECT_FALSE(tape[0].exact);
    EXPECT_FALSE(tape[0].math);
    EXPECT_FALSE(tape[0].def); // "1" defines nothing
    EXPECT_EQ(tape[1].def, "b");
    EXPECT_TRUE(tape[1].note);
    EXPECT_EQ(tape[1].id, ""); // a repeated id is reissued by the owner
    EXPECT_EQ(tape[2].id, "");
    EXPECT_FALSE(tape[3].exact);
    EXPECT_FALSE(tape[3].math);
    // Text that is not a JSON array gives no value at all, unlike the empty array below, which is
    // a valid tape with no entries.
    for (const char* text : {"{}", "3", "\"a\"", "null", "not json", "[1, 2", "[\"\xff\"]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readTape(text));
    }
    EXPECT_TRUE(readTape("[]").value().empty());
    // An array nested 100000 deep must neither exhaust the stack nor fail. Its one element is no
    // entry, so the tape comes out empty.
    EXPECT_TRUE(readTape(std::string(100000, '[') + std::string(100000, ']')).value().empty());
}

TEST(TapeReading, AHugeTapeIsReadQuicklyAndCut) {
    nlohmann::json stored = nlohmann::json::array();
    const std::string big(1 << 20, '7');
    for (int k = 0; k < 100000; ++k) stored.push_back({{"source", "1"}, {"text", "1"}});
    // The huge texts, 1048576 characters each, come last so that they fall within the 200 entries
    // kept and the cut to kTapeTextLimit can be seen.
    for (int k = 0; k < 3; ++k) stored.push_back({{"source", big}, {"text", big}});
    const std::string text = stored.dump();
    const auto start = std::chrono::steady_clock::now();
    auto tape = readTape(text).value();
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(tape.size(), 200u);
    EXPECT_EQ(tape.back().source.size(), kTapeTextLimit);
    EXPECT_LT(took, std::chrono::seconds(5)); // a hang guard only
}

TEST_F(CalculatorTest, AStoredTapeWithoutIdsGetsThem) {
    TapeEntry one, two;
    one.source = one.text = "1";
    two.source = two.text = "2";
    // Both entries arrive with empty ids, and the calculator fills them through newId. ans already
    // works from the loaded tape: 2 + 1 = 3.
    calc = make({one, two});
    EXPECT_FALSE(calc->tape()[0].id.empty());
    EXPECT_NE(calc->tape()[0].id, calc->tape()[1].id);
    calc->setInput("ans + 1");
    EXPECT_EQ(calc->live().entry.text, "3");
}

} // namespace
